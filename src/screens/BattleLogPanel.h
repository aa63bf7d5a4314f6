#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/Display.h"
#include "engine/Events.h"

namespace presentation {
struct ViewContext;
}

namespace screens {

// The battle log the pause overlay opens: the match's last attacks, newest first, on a panel of
// its own. Each row: who attacked whom with how many troops and the outcome with its exact
// chance; the dice and totals (on two lines when a line would not fit); for a computer's attack
// why it chose it, in a player's words (its figures stay in the dump). Every line is at least
// 2.5 mm high on a long phone. The list scrolls by dragging; a tap on a row hands its two forts to
// `onPick` (the pause overlay marks them on the board); its close button and the back key close it.
//
// Entries are the match core's battle log as JSON (battleLogJson).
class BattleLogPanel {
public:
    static constexpr double viewTop = 104;  // below the title, from the panel's top edge
    static constexpr double viewHeight = 372;
    static constexpr int headlineSize = 26, lineSize = 24;  // game font, content units
    static constexpr double lineStep = 32;                  // from one line to the next
    static constexpr double rowGap = 14;                    // below a row's last line, its rule

    BattleLogPanel(presentation::ViewContext& app, engine::Group& parent, const nlohmann::json& entries,
                   std::function<void()> onClose, std::function<void(int from, int to)> onPick = {});
    ~BattleLogPanel();
    BattleLogPanel(const BattleLogPanel&) = delete;
    BattleLogPanel& operator=(const BattleLogPanel&) = delete;

    // The lines of one entry as the panel writes them: the headline, the dice, and for a
    // computer's attack why it chose it (empty for a player's).
    struct RowText {
        std::string headline, detail, why;
    };
    static RowText rowText(const nlohmann::json& entry);
    // The computer's weighed draw in words: how likely this attack was among its choices.
    static std::string chanceWords(double weight, double total);

    // Moves the list by dy units (positive shows earlier rows), kept within the list.
    void scrollBy(double dy);
    double scrollOffset() const { return offset; }
    double maxScroll() const;
    std::size_t rowCount() const { return rows.size(); }
    // Rows shown now, by position in the log (0 the newest).
    std::vector<int> shownRows() const;
    void dump(nlohmann::json& out) const;
    // Hidden while the overlay shows a row's forts on the board; its back key waits meanwhile.
    void setShown(bool shown);

private:
    struct Row {
        engine::Ref<engine::Group> group;
        double restY = 0;  // y inside the list at offset 0
        double height = 0;
        int from = 0, to = 0;
    };
    Row makeRow(const nlohmann::json& entry, double y);
    double listHeight() const;
    bool onListTouch(const engine::TouchEvent& e);
    void layoutRows();
    void close();

    presentation::ViewContext& app;
    std::function<void()> onClose;
    std::function<void(int, int)> onPick;
    engine::Ref<engine::Group> root;
    engine::Ref<engine::Group> list;
    engine::Ref<engine::Rect> dragArea;
    std::vector<Row> rows;
    double top = 0;  // content y of the list's first row at offset 0
    double offset = 0;
    double dragLastY = 0, dragStartY = 0;
    bool dragMoved = false;
    int keyListener = 0;
    bool closed = false;
};

}  // namespace screens
