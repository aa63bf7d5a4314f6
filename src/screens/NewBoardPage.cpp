/*
 * Shows a generated board on the chooser's strip and lets the player change its size, draw another
 * or go on with it. A new board goes through show(), which sets shownMap, writes the code and fort
 * count and empties the picture spot. Painting is requested only after activate(); when it
 * finishes, showPicture() replaces the progress bar with the picture or a failure line. shownMap
 * ties these steps together: late paint results are compared with it, and start() hands it to the
 * chooser. While waiting is set, a tap on the picture is refused.
 */
#include "screens/NewBoardPage.h"

#include <algorithm>

#include "screens/BoardPictures.h"
#include "screens/OnlineLook.h"
#include "screens/ScreenContext.h"

namespace screens {

namespace {

constexpr double pictureScale = 0.44;  // the 960 x 640 board picture, 422 x 282 on the page
constexpr double pictureDx = -130;     // the picture's centre from the page's centre (clear of the arrow)
constexpr double columnDx = 250;       // the size buttons and the other two
constexpr double barWidth = 300;
constexpr match::BoardSize sizes[] = {match::BoardSize::Small, match::BoardSize::Medium,
                                      match::BoardSize::Large};
const char* const sizeLabels[] = {"Small", "Medium", "Large"};

}  // namespace

NewBoardPage::NewBoardPage(ScreenContext& app, engine::Group& strip, double centreX, int map, bool offered,
                           Hooks hooks)
    : app(app), hooks(std::move(hooks)) {
    // The cover comes before the panel and the texts, since later children lie over earlier ones.
    auto& d = app.rt.display;
    page = d.newGroup(strip);
    page->name = "newBoardPage";
    const double cy = app.contentHeight / 2.0;
    // The page covers its neighbour's picture, which is drawn for the widest screen.
    auto cover = d.newImage(*page, "image/background.png");
    cover->x = centreX;
    cover->y = cy;
    auto panel = d.newImage(*page, "image/enemies_bg.png");
    panel->x = centreX;
    panel->y = cy;
    const bool drawn = offered && app.boardPictures->canPaint();
    OnlineLook::text(app, *page, "newBoardTitle", "New board", centreX + (drawn ? pictureDx : 0), cy - 215,
                     32);
    // Without a drawable board the page is only a title and a note. Returning here leaves
    // pictureSpot empty and shownMap 0, which is what makes drawAnother(), activate() and start()
    // harmless on such a page.
    if (!drawn) {
        note = OnlineLook::text(app, *page, "newBoardNote",
                                offered ? "New boards cannot be drawn in this build of the game."
                                        : "Play a first match, and the game draws new boards for you here.",
                                centreX, cy, 26);
        note->setWrap(560, engine::Text::Align::Center);
        return;
    }
    build(centreX, cy);
    // The size follows the given board, so the marked button agrees with the picture. A number
    // that has no code, such as 0, keeps the default size and a new board is drawn instead.
    if (auto code = match::generatedMapCode(map)) size = code->size;
    markSize();
    if (match::generatedMapCode(map))
        show(map);
    else
        drawAnother();
}

void NewBoardPage::build(double cx, double cy) {
    auto& d = app.rt.display;
    pictureSpot = d.newGroup(*page);
    pictureSpot->x = cx + pictureDx;
    pictureSpot->y = cy + 5;
    pictureSpot->name = "newBoardSpot";
    codeText = OnlineLook::text(app, *page, "newBoardCode", "", cx + pictureDx - 40, cy + 200, 36);
    fortsText = OnlineLook::text(app, *page, "newBoardForts", "", cx + pictureDx + 120, cy + 203, 22);

    OnlineLook::text(app, *page, "newBoardSizeTitle", "Size", cx + columnDx, cy - 215, 24);
    // Made before the size buttons so that it lies beneath them: 214 x 74 behind a 200 x 60 button
    // leaves a rim of 7 on each side. markSize() moves it into place.
    selection = d.newRect(*page, 0, 0, 214, 74);
    selection->fill = {250, 226, 170, 255};
    selection->name = "newBoardSelectedSize";
    // The index links sizes, sizeLabels and sizeButtons, so the three must keep the same order.
    // The rows are 74 apart, at -150, -76 and -2 from the middle.
    for (std::size_t i = 0; i < 3; ++i) {
        const match::BoardSize s = sizes[i];
        sizeButtons[i] = OnlineLook::button(app, *page, std::string("newBoard") + sizeLabels[i],
                                            sizeLabels[i], cx + columnDx, cy - 150 + 74.0 * double(i), 200,
                                            60, [this, s] { chooseSize(s); });
    }
    OnlineLook::button(app, *page, "newBoardDraw", "Draw another", cx + columnDx, cy + 90, 230, 70,
                       [this] { drawAnother(); });
    OnlineLook::button(app, *page, "newBoardCodeEntry", "Board code", cx + columnDx, cy + 180, 230, 64,
                       [this] {
                           app.music->ui_correct();
                           if (this->hooks.enterCode) this->hooks.enterCode();
                       });
}

void NewBoardPage::markSize() {
    for (std::size_t i = 0; i < 3; ++i)
        if (sizes[i] == size)
            if (auto* b = sizeButtons[i].get(); b && selection) selection->x = b->x, selection->y = b->y;
}

void NewBoardPage::chooseSize(match::BoardSize s) {
    // Tapping the size already in use keeps the board on show; another size draws a new board at
    // once.
    if (s == size && shownMap) {
        app.music->ui_correct();
        return;
    }
    size = s;
    markSize();
    drawAnother();
}

void NewBoardPage::drawAnother() {
    if (!pictureSpot) return;
    app.music->ui_correct();
    // If the draw gives the board already shown, the next number is taken instead, and maxNumber
    // wraps round to 1, so the number stays within 1..maxNumber.
    match::BoardCode code{size, app.rt.random.uniform(1, match::BoardCode::maxNumber)};
    // Drawing another never shows the same board again.
    if (match::generatedMapNumber(code) == shownMap)
        code.number = code.number % match::BoardCode::maxNumber + 1;
    show(match::generatedMapNumber(code));
}

// The code shows at once; the picture once it is painted, with the progress meanwhile.
void NewBoardPage::show(int map) {
    // Set before anything else, because the hook, the progress bar and the paint callback all work
    // with the current board.
    shownMap = map;
    // The map must be one that decodes to a board, as the results are used without a test. The
    // constructor checks its number first, and drawAnother() makes one from a code.
    const match::BoardCode code = *match::generatedMapCode(map);
    if (auto* t = codeText.get()) t->setText(match::boardCodeText(code));
    if (auto* t = fortsText.get())
        t->setText(std::to_string(match::generatedMapBoard(map)->fortCount()) + " forts");
    // The constructor also comes through here, so the chooser can get this call before it holds
    // the finished page.
    if (hooks.shown) hooks.shown(map);
    // Children count from 1 and move up when one is removed, so taking the first until none is
    // left empties the group.
    auto* spot = pictureSpot.get();
    if (!spot) return;
    while (spot->numChildren() > 0) spot->child(1)->removeSelf();
    waiting = !app.boardPictures->ready(map);
    if (waiting) {
        auto& d = app.rt.display;
        auto label = OnlineLook::text(app, *spot, "newBoardDrawing", "Drawing the board...", 0, -30, 26);
        auto track = d.newRect(*spot, -barWidth / 2, 10, barWidth, 14);
        track->fill = {138, 86, 64, 90};
        // Starts 1 wide; stepProgress() sets the real width and position on each tick.
        progressBar = d.newRect(*spot, -barWidth / 2, 10, 1, 14);
        progressBar->fill = {138, 86, 64, 255};
        progressBar->name = "newBoardProgress";
        app.rt.managedTimers.performWithDelay(
            16, [this](int) { stepProgress(); }, 0, progressBar);
    }
    // Before activation only the code and the bar are shown, and activate() makes the request
    // later.
    if (active) paint();
}

void NewBoardPage::activate() {
    // Later calls do nothing, as show() requests the painting itself once active is set.
    if (active) return;
    active = true;
    if (shownMap) paint();
}

void NewBoardPage::paint() {
    // The callback may come late. The group's reference is tested before shownMap, so nothing of
    // the page is read once its group is gone. The map captured with the request then drops a
    // picture whose board has since been replaced by another.
    app.boardPictures->request(shownMap,
                               [this, ref = engine::Ref<engine::Group>(pictureSpot), map = shownMap] {
                                   if (!ref || map != shownMap) return;
                                   showPicture();
                               });
}

void NewBoardPage::stepProgress() {
    // The bar goes when the spot is emptied, while a tick may still come.
    auto* bar = progressBar.get();
    if (!bar) return;
    // The floor of 0.01 keeps a sliver of 3 units visible before any progress is made.
    const double done = std::max(app.boardPictures->progress(shownMap), 0.01);
    bar->width = barWidth * done;
    // x is the bar's centre, so it moves along with the width to hold the left end still. At 0.5
    // the width is 150 and x is -75, which covers -150 to 0.
    bar->x = -barWidth / 2 + bar->width / 2;
}

void NewBoardPage::showPicture() {
    auto* spot = pictureSpot.get();
    if (!spot) return;
    // Cleared for a failed painting as well; start() asks failed() separately.
    waiting = false;
    while (spot->numChildren() > 0) spot->child(1)->removeSelf();
    auto& d = app.rt.display;
    if (app.boardPictures->failed(shownMap)) {
        auto line = OnlineLook::text(app, *spot, "newBoardFailed",
                                     "This board cannot be drawn now. Draw another to try again.", 0, 0, 24);
        line->setWrap(380, engine::Text::Align::Center);
        return;
    }
    // The frame goes in before the picture and reaches 5 units past it on each side, which leaves
    // a border.
    auto frame = d.newRect(*spot, -960 * pictureScale / 2 - 5, -640 * pictureScale / 2 - 5,
                           960 * pictureScale + 10, 640 * pictureScale + 10);
    frame->fill = {138, 86, 64, 255};
    auto pic = d.newImage(*spot, BoardPictures::boardFile(shownMap));
    pic->xScale = pic->yScale = pictureScale;
    pic->name = "newBoardPreview";
    pic->addTouchListener([this](const engine::TouchEvent& e) { return onPictureTouch(e); });
    // A dot where each fort will stand, as on the shipped boards' previews (forts of a free match
    // stand 20 units above their design place, where the painted roads meet).
    if (const std::optional<match::Board> board = match::generatedMapBoard(shownMap))
        for (const match::BoardFort& f : board->forts) {
            // The board's middle (480, 320) is the spot's origin. A fort at (580, 240) lands at x
            // = 100 * 0.44 = 44 and y = (240 - 20 - 320) * 0.44 = -44.
            const double x = (f.x - 480) * pictureScale, y = (f.y - 20 - 320) * pictureScale;
            // The larger dark circle goes under the light one and shows as a rim 2 units wide.
            d.newCircle(*spot, x, y, 6.5)->fill = {96, 58, 42, 255};
            d.newCircle(*spot, x, y, 4.5)->fill = {255, 242, 214, 255};
        }
}

// A tap on the picture goes on; a finger that moves is a swipe of the chooser's pages.
bool NewBoardPage::onPictureTouch(const engine::TouchEvent& e) {
    switch (e.phase) {
        case engine::TouchPhase::Began:
            // Cleared at each new touch, or an earlier swipe would keep the next tap from
            // counting.
            moved = false;
            if (hooks.dragBegan) hooks.dragBegan(e.x, e.y);
            break;
        case engine::TouchPhase::Moved:
            // One move event is enough, however short; how far a swipe must go is left to the
            // chooser.
            moved = true;
            if (hooks.dragMoved) hooks.dragMoved(e.x, e.y, e.id);
            break;
        case engine::TouchPhase::Ended:
            if (moved) {
                if (hooks.dragEnded) hooks.dragEnded(e.x, false);
            } else {
                // The chooser was told of a drag at the start of the touch, so it is closed as
                // cancelled, without turning the page, before the set-up is opened.
                if (hooks.dragEnded) hooks.dragEnded(e.x, true);
                start();
            }
            break;
        case engine::TouchPhase::Cancelled:
            if (hooks.dragEnded) hooks.dragEnded(e.x, true);
            break;
    }
    return true;
}

void NewBoardPage::start() {
    // Refuses with the error sound while there is no board, while it is still being painted, or
    // when its painting failed.
    if (!shownMap || waiting || app.boardPictures->failed(shownMap)) {
        app.music->ui_incorrect();
        return;
    }
    app.music->ui_correct();
    if (hooks.start) hooks.start(shownMap);
}

}  // namespace screens
