#include "screens/SceneMap.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "presentation/frameNames.h"
#include "screens/BackButton.h"
#include "screens/Scenes.h"
#include "screens/ScreenContext.h"

namespace screens {

namespace {

constexpr double dotSpacing = 34;
constexpr double dotY = 28;
constexpr double arrowY = 184;
constexpr double arrowDrift = 40;
constexpr int arrowPeriodMs = 800;
constexpr int previewPopMs = 100;

}  // namespace

void SceneMap::create(const engine::SceneParams& params) {
    auto& d = app.rt.display;
    auto bg = d.newImage(view(), "image/background.png");
    bg->x = app.contentWidth / 2.0;
    bg->y = app.contentHeight / 2.0;
    currentPage = 1;
    chosen = 0;
    const int isHelp = app.database->getappHelp("isHelp").value_or(0);
    makeStrip();
    makeNewBoardPage(params, isHelp);
    makeButtons(isHelp);
    makeDots();
    makeArrows();
    makeNextAndBack();
    showPageMarks();
}

void SceneMap::makeStrip() {
    auto& d = app.rt.display;
    strip = d.newGroup(view());
    strip->x = stripX(1, app.contentWidth);
    // The whole strip takes touches, so a swipe may start anywhere on the pages.
    auto area = d.newRect(*strip, 0, 0, app.contentWidth * pageCount, app.contentHeight);
    area->isVisible = false;
    area->isHitTestable = true;
    for (int i = 1; i <= worldPages; ++i) {
        auto pic = d.newImage(*strip, "map/mapselect_" + std::to_string(i) + ".png");
        pic->x = pageCentreX(i, app.contentWidth);
        pic->y = app.contentHeight / 2.0;
        pages[static_cast<size_t>(i - 1)] = pic;
    }
    strip->addTouchListener([this](const engine::TouchEvent& e) { return onStripTouch(e); });
}

// A board code typed on the pad comes back as {"board": MAP}: the chooser opens on that board.
void SceneMap::makeNewBoardPage(const engine::SceneParams& params, int isHelp) {
    const nlohmann::json& p = params.get();
    if (p.is_object() && p.contains("board") && p["board"].is_number_integer() &&
        match::generatedMapCode(p["board"].get<int>())) {
        remembered.newBoard = p["board"].get<int>();
        remembered.page = newBoardPage;
    }
    NewBoardPage::Hooks hooks;
    hooks.dragBegan = [this](double x, double y) { dragBegan(x, y); };
    hooks.dragMoved = [this](double x, double y, int id) { dragMoved(x, y, id); };
    hooks.dragEnded = [this](double x, bool cancelled) { dragEnded(x, cancelled); };
    hooks.start = [this](int map) {
        removePreview();
        app.s->gotoSceneEncounters(map);
    };
    hooks.enterCode = [this] { app.s->gotoSceneBoardCode(); };
    hooks.shown = [this](int map) { remembered.newBoard = map; };
    newBoardPage_ = std::make_unique<NewBoardPage>(app, *strip, pageCentreX(newBoardPage, app.contentWidth),
                                                   remembered.newBoard, isHelp != 0, std::move(hooks));
    pages[static_cast<size_t>(newBoardPage - 1)] = newBoardPage_->root();
}

void SceneMap::makeButtons(int isHelp) {
    // Only once buttons 1 to 15 are offered do the buttons feed swipes: before, the tutorial's
    // button keeps its touch to itself and a drag from it never turns the page.
    bool everyButton = true;
    for (const MapButtonSpot& spot : mapButtons)
        everyButton = everyButton && buttonOffered(spot.button, isHelp);
    for (const MapButtonSpot& spot : mapButtons) {
        if (!buttonOffered(spot.button, isHelp)) continue;
        std::string frame = spot.button == tutorialButton ? "mapselect_icon1" : "mapselect_icon";
        presentation::ButtonOptions o = presentation::framePair(app, *strip, frame);
        o.x = spotX(spot, app.contentWidth);
        o.y = spotY(spot, app.contentHeight);
        o.id = spot.button;
        o.onRelease = [this, spot](const presentation::ButtonEvent&) { choose(spot); };
        // A touch that starts on a button and moves is a swipe: the move is handed on.
        if (everyButton)
            o.onMove = [this](const presentation::ButtonEvent& e) { dragMoved(e.x, e.y, e.touchId); };
        auto b = app.ui->newButton(*strip, std::move(o));
        b->name = "map_" + std::to_string(spot.map);
        buttons.emplace_back(spot, b);
    }
}

void SceneMap::makeDots() {
    for (int i = 0; i < pageCount; ++i) {
        presentation::ButtonOptions o;
        o.defaultSrc = app.frame(view(), "point_select");
        o.overSrc = app.frame(view(), "point_empty");
        o.x = app.contentWidth / 2.0 + dotSpacing * (i - 1);
        o.y = dotY;
        dots[static_cast<size_t>(i)] = app.ui->newImage(view(), std::move(o));
        dots[static_cast<size_t>(i)]->name = "dot_" + std::to_string(i + 1);
    }
}

void SceneMap::makeArrows() {
    leftArrow = app.frame(view(), "left");
    leftArrow->x = app.contentWidth * 106.0 / 960.0;
    leftArrow->y = arrowY;
    leftArrow->name = "left";
    rightArrow = app.frame(view(), "right");
    rightArrow->x = app.contentWidth * 878.0 / 960.0;
    rightArrow->y = arrowY;
    rightArrow->name = "right";
    leftArrowArea = arrowArea(leftArrow.get(), -1);
    rightArrowArea = arrowArea(rightArrow.get(), +1);
}

// An arrow turns the page on a tap as a swipe would. Its touch area covers the whole drift and
// more, so a finger finds it wherever the arrow floats; a finger that slides off is a swipe.
engine::Ref<engine::Rect> SceneMap::arrowArea(const engine::Image* arrow, int towards) {
    const double w = std::max(arrow ? arrow->width : 0.0, 64.0) + arrowDrift + 32;
    const double h = std::max(arrow ? arrow->height : 0.0, 84.0) + 32;
    const double cx = (arrow ? arrow->x : 0) + towards * arrowDrift / 2;
    auto area = app.rt.display.newRect(view(), cx - w / 2, arrowY - h / 2, w, h);
    area->isVisible = false;
    area->isHitTestable = true;
    area->name = towards < 0 ? "leftArrowArea" : "rightArrowArea";
    area->addTouchListener([this, towards, ref = area.weak()](const engine::TouchEvent& e) {
        auto self = ref.lock();
        if (!self || !self->isHitTestable) return false;
        if (e.phase == engine::TouchPhase::Began) {
            app.rt.input.setFocus(self.get(), e.id);
            return true;
        }
        if (e.phase != engine::TouchPhase::Ended) return true;
        if (!self->contentBounds().contains(e.x, e.y)) return true;
        int to = currentPage + towards;
        if (to < 1 || to > pageCount) return true;
        app.music->ui_correct();
        removePreview();
        chosen = 0;
        if (auto* n = next.get()) n->isVisible = false;
        goToPage(to);
        showPageMarks();
        return true;
    });
    return area;
}

// Started on entering, not on creation: the scene being left clears every managed effect when
// the change begins, which would stop a drift begun while this screen was being built.
void SceneMap::startArrows() {
    if (auto* l = leftArrow.get()) l->x = app.contentWidth * 106.0 / 960.0;
    if (auto* r = rightArrow.get()) r->x = app.contentWidth * 878.0 / 960.0;
    app.special->float_(leftArrow, -arrowDrift, 0, arrowPeriodMs, 0);
    app.special->float_(rightArrow, arrowDrift, 0, arrowPeriodMs, 0);
}

void SceneMap::makeNextAndBack() {
    presentation::ButtonOptions n = presentation::framePair(app, view(), "btn_next");
    n.x = app.contentWidth / 2.0;
    n.y = app.contentHeight - 56.0;
    n.onRelease = [this](const presentation::ButtonEvent&) {
        if (chosen == 0) {
            app.music->ui_incorrect();
            return;
        }
        app.music->ui_correct();
        start();
    };
    next = app.ui->newButton(view(), std::move(n));
    next->name = "btn_next";
    next->isVisible = false;

    newBackButton(app, view(), [this] { app.s->gotoSceneMenu(); });
}

// ---- Choosing ----

void SceneMap::choose(const MapButtonSpot& spot) {
    app.music->ui_correct();
    chosen = spot.map;
    if (preview && previewButton == spot.button) {
        start();
        return;
    }
    removePreview();
    // The board's own pictures are asked for now, so they are most likely here by the next tap.
    app.rt.display.assets().fetchFirst(presentation::frameNames::boardPictures(spot.map), false);
    showPreview(spot);
    if (auto* n = next.get()) n->isVisible = true;
}

void SceneMap::showPreview(const MapButtonSpot& spot) {
    auto pic = app.rt.display.newImage(*strip, "map/map_" + std::to_string(spot.map) + ".png");
    pic->x = spotX(spot, app.contentWidth);
    pic->y = spotY(spot, app.contentHeight);
    pic->xScale = pic->yScale = 0.1;
    pic->name = "preview";
    preview = pic;
    previewButton = spot.button;
    // The preview takes its touches itself so no button beneath it sees them; a move is still a
    // swipe (which removes the preview), and a release without one starts the map.
    pic->addTouchListener([this](const engine::TouchEvent& e) {
        switch (e.phase) {
            case engine::TouchPhase::Began:
                dragBegan(e.x, e.y);
                break;
            case engine::TouchPhase::Moved:
                dragMoved(e.x, e.y, e.id);
                break;
            case engine::TouchPhase::Ended:
                touchStartX.reset();
                start();
                break;
            case engine::TouchPhase::Cancelled:
                dragEnded(e.x, true);
                break;
        }
        return true;
    });
    engine::TransitionProps pop;
    pop.xScale = pop.yScale = 1.1;
    engine::TransitionOptions t;
    t.time = previewPopMs;
    t.onComplete = [this, ref = preview]() { app.special->shake(ref, 0.6, 0.6, 1, 1, 100, 1); };
    app.rt.managedTransitions.to(preview, pop, t);
}

void SceneMap::removePreview() {
    if (auto* p = preview.get()) p->removeSelf();
    preview.reset();
    previewButton = 0;
}

void SceneMap::start() {
    int map = chosen;
    removePreview();
    if (map == tutorialMap)
        app.s->gotoSceneHelp(tutorialMap);
    else
        app.s->gotoSceneEncounters(map);
}

// ---- Dragging ----

bool SceneMap::onStripTouch(const engine::TouchEvent& e) {
    switch (e.phase) {
        case engine::TouchPhase::Began:
            // The strip holds the touch so that a cancel reaches it; a button under the finger took
            // it first and hands it over when the touch turns into a swipe.
            if (!app.rt.input.focus(e.id)) app.rt.input.setFocus(strip.get(), e.id);
            dragBegan(e.x, e.y);
            break;
        case engine::TouchPhase::Moved:
            dragMoved(e.x, e.y, e.id);
            break;
        case engine::TouchPhase::Ended:
            dragEnded(e.x, false);
            break;
        case engine::TouchPhase::Cancelled:
            dragEnded(e.x, true);
            break;
    }
    return true;
}

void SceneMap::dragBegan(double x, double y) {
    touchStartX = x;
    lastX = x;
    lastY = y;
}

// Any move stops the buttons, a purely vertical one too: a finger that moved never chooses.
void SceneMap::dragMoved(double x, double y, int touchId) {
    if (!touchStartX) return;
    if (x == lastX && y == lastY) return;
    lastY = y;
    buttonsReact(false);
    app.rt.input.setFocus(strip.get(), touchId);
    if (preview) {
        removePreview();
        chosen = 0;
        if (auto* n = next.get()) n->isVisible = false;
    }
    cancelSlides();
    if (auto* s = strip.get()) s->x += x - lastX;
    lastX = x;
}

void SceneMap::dragEnded(double x, bool cancelled) {
    if (!touchStartX) return;
    buttonsReact(true);
    double distance = x - *touchStartX;
    touchStartX.reset();
    int to = pageAfterSwipe(currentPage, distance, cancelled);
    if (to != currentPage)
        goToPage(to);
    else
        slideTo(currentPage);
    showPageMarks();
}

void SceneMap::buttonsReact(bool on) {
    if (buttonsDetached == !on) return;
    buttonsDetached = !on;
    for (auto& [spot, ref] : buttons)
        if (auto* b = ref.get()) {
            if (on)
                app.ui->addButtonEventListener(*b);
            else
                app.ui->removeButtonEventListener(*b);
        }
}

void SceneMap::goToPage(int page) {
    currentPage = page;
    remembered.page = page;
    slideTo(page);
    if (page >= newBoardPage - 1 && newBoardPage_) newBoardPage_->activate();
}

void SceneMap::slideTo(int page) {
    cancelSlides();
    engine::TransitionProps p;
    p.x = stripX(page, app.contentWidth);
    engine::TransitionOptions t;
    t.time = pageSlideMs;
    t.easing = engine::easing::outExpo;
    slides.push_back(app.rt.managedTransitions.to(strip, p, t));
}

void SceneMap::cancelSlides() {
    for (auto h : slides) app.rt.managedTransitions.cancel(h);
    slides.clear();
}

void SceneMap::raisePage(int page) {
    // The page pictures are drawn for the widest screen, so on a narrower one neighbours overlap:
    // the page on show lies above the other two (and still under the buttons).
    auto* s = strip.get();
    auto* pic = pages[static_cast<size_t>(page - 1)].get();
    if (!s || !pic) return;
    int top = 0;
    for (const auto& p : pages)
        if (auto* o = p.get()) top = std::max(top, s->indexOf(*o));
    std::shared_ptr<engine::DisplayObject> keep = s->remove(*pic);
    s->insert(top, keep);
}

void SceneMap::showPageMarks() {
    raisePage(currentPage);
    for (int i = 0; i < pageCount; ++i)
        if (auto* dot = dots[static_cast<size_t>(i)].get())
            if (auto* mark = dot->child(2)) mark->isVisible = i + 1 == currentPage;
    ArrowsShown a = arrowsFor(currentPage);
    if (auto* l = leftArrow.get()) l->isVisible = a.left;
    if (auto* r = rightArrow.get()) r->isVisible = a.right;
    if (auto* l = leftArrowArea.get()) l->isHitTestable = a.left;
    if (auto* r = rightArrowArea.get()) r->isHitTestable = a.right;
}

// ---- Lifecycle ----

void SceneMap::enter(const engine::SceneParams&) {
    const std::string& from = app.rt.scenes.previousName();
    if (!from.empty() && from != name()) app.rt.scenes.removeScene(from);
    startArrows();
    // Back to the page last shown, one page at a time like a swipe.
    int target = remembered.page;
    if (target > currentPage) {
        app.rt.managedTimers.performWithDelay(
            pageAdvanceMs,
            [this, target](int) {
                if (currentPage >= target) return;
                goToPage(currentPage + 1);
                showPageMarks();
            },
            target - currentPage, strip);
    }
}

void SceneMap::exit() { app.special->clear(); }

void SceneMap::dump(nlohmann::json& out) const {
    out["mapChooser"] = {{"page", currentPage},
                         {"chosen", chosen},
                         {"remembered", remembered.page},
                         {"preview", previewButton}};
    if (newBoardPage_) {
        const int board = newBoardPage_->map();
        out["mapChooser"]["newBoard"] = {{"map", board},
                                         {"code", board ? match::mapCaption(board) : ""},
                                         {"painting", newBoardPage_->painting()}};
    }
}

}  // namespace screens
