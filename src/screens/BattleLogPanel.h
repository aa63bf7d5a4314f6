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

// The battle log the pause overlay opens: the match's last attacks, newest first, two lines
// each (who attacked whom with how many troops and the outcome with its exact chance; the dice
// and totals, and for a computer's attack the weight it drew from), on a panel of its own. The
// list scrolls by dragging; its close button and the back key close it.
//
// Entries are the match core's battle log as JSON (battleLogJson).
class BattleLogPanel {
public:
    static constexpr double rowHeight = 60;
    static constexpr double viewTop = 112;  // below the title, from the panel's top edge
    static constexpr double viewHeight = 420;

    BattleLogPanel(presentation::ViewContext& app, engine::Group& parent, const nlohmann::json& entries,
                   std::function<void()> onClose);
    ~BattleLogPanel();
    BattleLogPanel(const BattleLogPanel&) = delete;
    BattleLogPanel& operator=(const BattleLogPanel&) = delete;

    // The two lines of one entry as the panel writes them.
    struct RowText {
        std::string headline, detail;
    };
    static RowText rowText(const nlohmann::json& entry);

    // Moves the list by dy units (positive shows earlier rows), kept within the list.
    void scrollBy(double dy);
    double scrollOffset() const { return offset; }
    double maxScroll() const;
    std::size_t rowCount() const { return rows.size(); }
    // Rows shown now, by position in the log (0 the newest).
    std::vector<int> shownRows() const;
    void dump(nlohmann::json& out) const;

private:
    struct Row {
        engine::Ref<engine::Group> group;
        double restY = 0;  // y inside the list at offset 0
    };
    bool onListTouch(const engine::TouchEvent& e);
    void layoutRows();
    void close();

    presentation::ViewContext& app;
    std::function<void()> onClose;
    engine::Ref<engine::Group> root;
    engine::Ref<engine::Group> list;
    engine::Ref<engine::Rect> dragArea;
    std::vector<Row> rows;
    double top = 0;  // content y of the list's first row at offset 0
    double offset = 0;
    double dragLastY = 0;
    int keyListener = 0;
    bool closed = false;
};

}  // namespace screens
