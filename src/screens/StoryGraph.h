#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/Display.h"
#include "match/MatchTimeline.h"

namespace presentation {
struct ViewContext;
}

namespace screens {

// The story of a match as a picture: the forts each side held over the turns, one line per side
// in its colour with its emblem riding on it (so colour is never the only cue), the turn in
// which most forts changed hands marked, on parchment in the game font. A replay shows its
// current turn on it.
class StoryGraph {
public:
    static constexpr double width = 780, height = 470;

    // imageKeys[c] is colour c's image key (1..6), index 0 unused.
    StoryGraph(presentation::ViewContext& app, engine::Group& parent, const match::MatchStory& story,
               const std::vector<int>& imageKeys, double cx, double cy);
    ~StoryGraph();
    StoryGraph(const StoryGraph&) = delete;
    StoryGraph& operator=(const StoryGraph&) = delete;

    // The replay's turn, a shaded band across the graph with its number under it; 0 hides it.
    void showTurn(int turn);
    int shownTurn() const { return turn; }
    engine::Group& group() { return *root; }
    void dump(nlohmann::json& out) const;

    // Where turn t and a count of forts stand on the graph (content units).
    double xOf(double t) const;
    double yOf(double forts) const;

private:
    void drawAxes();
    void drawLine(int colour, int key, int index);
    void drawTurningPoint();
    engine::Ref<engine::Text> label(const std::string& text, int size, double x, double y);
    void segment(double x0, double y0, double x1, double y1, double thickness, engine::Color color);

    presentation::ViewContext& app;
    match::MatchStory story;
    std::vector<int> keys;
    engine::Ref<engine::Group> root;
    engine::Ref<engine::Rect> turnBar;
    engine::Ref<engine::Text> turnLabel;
    double left = 0, top = 0, plotW = 0, plotH = 0;
    int turn = 0;
};

}  // namespace screens
