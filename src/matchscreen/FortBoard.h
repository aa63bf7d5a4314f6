#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/DisplayObject.h"

namespace engine {
class Runtime;
}

namespace match {

class MatchState;

// A screen that shows a board of fort tokens: the match screen and the tutorial. What a script's
// "tap fort N" needs of it, so the command exists once and follows the camera on both.
class FortBoard {
public:
    virtual ~FortBoard() = default;
    // The match on the board; null before it is set up (or when it could not be).
    virtual const MatchState* matchState() const = 0;
    // Screen position of fort N's token centre (camera offset included).
    virtual engine::Point fortScreenPosition(int fortNo) const = 0;

protected:
    // "tap fort N": a tap on the centre of fort N's token; nothing for any other words.
    std::optional<bool> tapFort(engine::Runtime& rt, const std::vector<std::string>& words,
                                std::string& error) const;
};

}  // namespace match
