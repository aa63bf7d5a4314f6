#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/Display.h"
#include "engine/Events.h"
#include "engine/SceneManager.h"
#include "persistence/MatchHistory.h"

namespace screens {
struct ScreenContext;
}

namespace screens {

// The match history, from the main menu: the player's figures over every match at the top
// (matches and wins by difficulty, best winning streak, luck, dice rolled), then the finished
// matches newest first, each with its board, its opponents' portraits and emblems, won or lost,
// its turns and date. The list scrolls by dragging; a tap on a match opens its replay. The back
// button and the back key go to the menu.
class SceneHistory : public engine::Scene {
public:
    static constexpr double rowHeight = 96;
    static constexpr double listTop = 146;

    explicit SceneHistory(screens::ScreenContext& app) : app(app) {}
    ~SceneHistory() override;

    void create(const engine::SceneParams& params) override;
    void enter(const engine::SceneParams& params) override;
    void exit() override;
    void dump(nlohmann::json& out) const override;

    // The figures' lines as shown at the top.
    static std::vector<std::string> totalsLines(const persistence::HistoryTotals& totals,
                                                const std::vector<std::string>& luck);
    // A row's three texts: outcome, details, date.
    struct RowText {
        std::string outcome, details, date;
    };
    static RowText rowText(const persistence::HistorySummary& match);

    void scrollBy(double dy);
    double maxScroll() const;
    std::vector<int> shownRows() const;
    // Opens the replay of the row at `index` (0 the newest).
    void open(std::size_t index);

private:
    struct Row {
        engine::Ref<engine::Group> group;
        double restY = 0;
        std::int64_t id = 0;
    };
    void buildTotals();
    void buildRow(const persistence::HistorySummary& match, std::size_t index);
    // A board with no preview file: a plain plate of the preview's size, centred at (x, y).
    void buildPlainThumbnail(engine::Group& g, double x, double y, const std::string& caption);
    bool onListTouch(const engine::TouchEvent& e);
    void layoutRows();
    void back();

    screens::ScreenContext& app;
    std::vector<persistence::HistorySummary> matches;
    std::vector<std::string> totals;
    std::vector<Row> rows;
    engine::Ref<engine::Group> list;
    double viewHeight = 0;
    double offset = 0;
    double dragLastY = 0;
    bool dragged = false;
    int keyListener = 0;
};

}  // namespace screens
