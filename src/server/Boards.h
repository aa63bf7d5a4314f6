#pragma once
#include <filesystem>
#include <mutex>
#include <string>

#include "match/Board.h"

namespace engine {
class Log;
}

namespace server {

// The free-match boards the server plays on: dat/maps.json of the game's resource folder, read
// once at start by the same index builder the game uses, so a board means the same on every side.
class Boards {
public:
    // Empty (and error() says why) when the document is missing or holds no board.
    Boards(const std::filesystem::path& resources, engine::Log& log);
    // A generated map's number (match::generatedMapCode) answers its generated board: every
    // device makes the same board from the number, so an online match may be played on one.
    const match::Board* board(int map) const;
    bool empty() const { return index.empty(); }
    const std::string& error() const { return failure; }

private:
    match::BoardIndex index;
    std::string failure;
    mutable std::mutex madeLock;  // the hub's thread and a node's lease keeper may both ask
    mutable match::BoardIndex made;
};

}  // namespace server
