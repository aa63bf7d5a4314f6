#pragma once
#include <array>
#include <optional>
#include <vector>

#include "engine/SceneManager.h"
#include "engine/Transitions.h"
#include "presentation/ui.h"
#include "screens/MapChooser.h"
#include "screens/NewBoardPage.h"

namespace screens {
struct ScreenContext;
}

namespace screens {

// The map chooser: three swipeable pages of world pictures on one strip, the map buttons on
// them, a preview of the chosen map, then the page of a new board the game draws
// (NewBoardPage), page dots, arrows, the next button and back. The page it
// last showed is remembered for the run of the program (RememberedPage, owned by whoever
// registers the scene) and walked back to, one page every 100 ms, when it is built again.
class SceneMap : public engine::Scene {
public:
    SceneMap(screens::ScreenContext& app, RememberedPage& remembered) : app(app), remembered(remembered) {}

    void create(const engine::SceneParams& params) override;
    void enter(const engine::SceneParams& params) override;
    void exit() override;
    void dump(nlohmann::json& out) const override;

    int page() const { return currentPage; }
    int chosenMap() const { return chosen; }
    NewBoardPage* newBoard() const { return newBoardPage_.get(); }

private:
    void makeStrip();
    void makeNewBoardPage(const engine::SceneParams& params, int isHelp);
    void makeButtons(int isHelp);
    void makeDots();
    void makeArrows();
    engine::Ref<engine::Rect> arrowArea(const engine::Image* arrow, int towards);
    void startArrows();
    void makeNextAndBack();

    void choose(const MapButtonSpot& spot);
    void showPreview(const MapButtonSpot& spot);
    void removePreview();
    void start();

    bool onStripTouch(const engine::TouchEvent& event);
    void dragBegan(double x, double y);
    void dragMoved(double x, double y, int touchId);
    void dragEnded(double x, bool cancelled);
    void buttonsReact(bool on);

    void goToPage(int page);
    void slideTo(int page);
    void cancelSlides();
    void showPageMarks();
    void raisePage(int page);

    screens::ScreenContext& app;
    RememberedPage& remembered;
    engine::Ref<engine::Group> strip;
    std::array<engine::DisplayRef, pageCount> pages;
    std::unique_ptr<NewBoardPage> newBoardPage_;
    std::vector<std::pair<MapButtonSpot, engine::Ref<presentation::Button>>> buttons;
    std::array<engine::Ref<presentation::Button>, pageCount> dots;
    engine::Ref<engine::Image> leftArrow, rightArrow;
    engine::Ref<engine::Rect> leftArrowArea, rightArrowArea;
    engine::Ref<presentation::Button> next;
    engine::DisplayRef preview;
    int previewButton = 0;
    int currentPage = 1;
    int chosen = 0;
    std::vector<engine::TransitionHandle> slides;
    std::optional<double> touchStartX;
    double lastX = 0, lastY = 0;
    bool buttonsDetached = false;
};

}  // namespace screens
