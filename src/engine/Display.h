#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/DisplayObject.h"
#include "engine/Image.h"
#include "engine/Shapes.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace engine {

// The stage and the factory of display objects. The stage is one root with three layers, drawn
// and hit-tested in this order: scenes (the scene manager's views), overlay (the modal overlay's
// view) and system (the alert box). Every new object goes into a parent group at once, so it is
// owned from the start; callers get a Ref that expires when it is removed.
//
//     auto bg = display.newImage(view, "image/loading.png");
//     bg->x = display.contentWidth() / 2;
//     auto label = display.newText(view, {"Level 3", "Squealer", 24});
//     auto play = display.newRect(view, 0, 0, 960, 440);
//     play->isVisible = false; play->isHitTestable = true;
//     play->addTouchListener([](const TouchEvent& e) { ...; return true; });
class Display {
public:
    struct TextOptions {
        std::string text;
        std::string font;              // "" = the default font
        int size = 0;                  // 0 = the default size
        std::optional<Color> color{};  // absent = the default text colour
    };

    Display(Assets& assets, int contentWidth, int contentHeight);

    Group& stage() { return *root; }
    const Group& stage() const { return *root; }
    Group& scenesLayer() { return *scenes; }
    Group& overlayLayer() { return *overlay; }
    Group& systemLayer() { return *system; }
    int contentWidth() const { return width; }
    int contentHeight() const { return height; }
    Assets& assets() { return assetSource; }

    Ref<Group> newGroup(Group& parent);
    // Natural size; a missing file gives an empty image (the backend logs it once).
    Ref<Image> newImage(Group& parent, const std::string& file);
    Ref<Image> newImageRect(Group& parent, const std::string& file, double w, double h);
    // Frame index is 1-based; an unknown frame gives an empty image.
    Ref<Image> newImage(Group& parent, std::shared_ptr<const ImageSheet> sheet, int frameIndex);
    Ref<Image> newImageRect(Group& parent, std::shared_ptr<const ImageSheet> sheet, int frameIndex, double w,
                            double h);
    Ref<Sprite> newSprite(Group& parent, std::shared_ptr<const ImageSheet> sheet,
                          std::vector<SpriteSequence> sequences);
    Ref<Text> newText(Group& parent, const TextOptions& options);
    // (x, y) is the rectangle's top-left corner, as the platform's rectangles are given; the
    // object's anchor is its centre afterwards.
    Ref<Rect> newRect(Group& parent, double left, double top, double w, double h);
    Ref<Circle> newCircle(Group& parent, double x, double y, double radius);
    // Any DisplayObject subclass of a game module (a button is a Group subclass).
    template <class T, class... Args>
    Ref<T> make(Group& parent, Args&&... args) {
        auto obj = std::make_shared<T>(std::forward<Args>(args)...);
        parent.insert(obj);
        return Ref<T>(obj);
    }

    void setDefaultTextColor(Color c) { defaultColor = c; }
    Color defaultTextColor() const { return defaultColor; }
    void setDefaultFont(const std::string& font, int size) {
        defaultFont = font;
        defaultSize = size;
    }
    const std::string& defaultFontName() const { return defaultFont; }

    // Advances playing sprites to the clock; called once per frame by the runtime.
    void update(int64_t now);

private:
    Assets& assetSource;
    int width, height;
    std::shared_ptr<Group> root;
    Group* scenes;
    Group* overlay;
    Group* system;
    std::vector<std::weak_ptr<Sprite>> sprites;
    int64_t lastNow = 0;
    Color defaultColor{255, 255, 255, 255};
    std::string defaultFont;
    int defaultSize = 20;
};

// Helpers that walk a tree in draw order.
// Topmost-first list of the objects with listeners that a touch at a stage point under `root`
// reaches: children before the group that holds them (a group counts as hit when any of its
// children is), later children before earlier ones.
std::vector<DisplayObject*> hitCandidates(DisplayObject& root, double x, double y);
// Calls fn for every object shown on stage under root (visible and alpha > 0 all the way up),
// in draw order.
void forEachShown(const DisplayObject& root, const std::function<void(const DisplayObject&)>& fn);

}  // namespace engine
