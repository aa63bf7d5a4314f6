/*
 * Builds the tree of display objects and finds which of them are shown or lie under a point. The
 * factory functions put new objects into a parent group; sprites are also listed for update(),
 * which moves them on in time and stores the time that later sprites start from. The two walks at
 * the end run in opposite orders: hit testing takes the last child first, the shown walk the
 * first.
 */
#include "engine/Display.h"

#include <algorithm>

namespace engine {

Display::Display(Assets& assets, int contentWidth, int contentHeight)
    : assetSource(assets), width(contentWidth), height(contentHeight), root(std::make_shared<Group>()) {
    root->isStageRoot = true;
    root->name = "stage";
    // The order of these calls counts: the hit walk meets the last layer first, so system comes
    // before overlay and scenes. The raw pointers rely on root keeping the groups alive.
    auto layer = [&](const char* n) {
        auto g = std::make_shared<Group>();
        g->name = n;
        root->insert(g);
        return g.get();
    };
    scenes = layer("scenes");
    overlay = layer("overlay");
    system = layer("system");
}

Ref<Group> Display::newGroup(Group& parent) { return make<Group>(parent); }

Ref<Image> Display::newImage(Group& parent, const std::string& file) {
    auto img = std::make_shared<Image>();
    img->file = file;
    // Without a known size the image keeps its default width and height but still joins the tree,
    // so the caller always gets an object.
    if (auto s = assetSource.pictureSize(file)) {
        img->width = s->width;
        img->height = s->height;
    }
    parent.insert(img);
    return Ref<Image>(img);
}

Ref<Image> Display::newImageRect(Group& parent, const std::string& file, double w, double h) {
    auto img = newImage(parent, file);
    img->width = w;
    img->height = h;
    return img;
}

Ref<Image> Display::newImage(Group& parent, std::shared_ptr<const ImageSheet> sheet, int frameIndex) {
    auto img = std::make_shared<Image>();
    if (sheet) {
        img->file = sheet->file();
        // An index the sheet has no frame for leaves frame and size at their defaults. The sheet
        // is moved only after this, as the lookup still needs it.
        if (auto* f = sheet->frame(frameIndex)) {
            img->frameIndex = frameIndex;
            img->width = f->width;
            img->height = f->height;
        }
        img->sheet = std::move(sheet);
    }
    parent.insert(img);
    return Ref<Image>(img);
}

Ref<Image> Display::newImageRect(Group& parent, std::shared_ptr<const ImageSheet> sheet, int frameIndex,
                                 double w, double h) {
    auto img = newImage(parent, std::move(sheet), frameIndex);
    img->width = w;
    img->height = h;
    return img;
}

Ref<Sprite> Display::newSprite(Group& parent, std::shared_ptr<const ImageSheet> sheet,
                               std::vector<SpriteSequence> sequences) {
    auto sp = std::make_shared<Sprite>();
    if (sheet) sp->file = sheet->file();
    sp->sheet = std::move(sheet);
    sp->sequences = std::move(sequences);
    // The sprite gets the time of the last update before its sequence is set, so one made between
    // updates shares the display's clock.
    sp->advance(lastNow);
    sp->setSequence(sp->sequences.empty() ? std::string() : sp->sequences.front().name);
    parent.insert(sp);
    sprites.push_back(sp);
    return Ref<Sprite>(sp);
}

Ref<Text> Display::newText(Group& parent, const TextOptions& o) {
    // An empty font, a size of zero or less and a missing colour each fall back to the display's
    // default.
    auto t = std::make_shared<Text>(assetSource, o.text, o.font.empty() ? defaultFont : o.font,
                                    o.size > 0 ? o.size : defaultSize, o.color.value_or(defaultColor));
    parent.insert(t);
    return Ref<Text>(t);
}

Ref<Rect> Display::newRect(Group& parent, double left, double top, double w, double h) {
    auto r = make<Rect>(parent);
    r->width = w;
    r->height = h;
    // Position is the centre: left 10 and width 100 give x = 60.
    r->x = left + w / 2;
    r->y = top + h / 2;
    return r;
}

Ref<Circle> Display::newCircle(Group& parent, double x, double y, double radius) {
    auto c = make<Circle>(parent);
    c->x = x;
    c->y = y;
    c->radius = radius;
    c->width = c->height = 2 * radius;
    return c;
}

void Display::update(int64_t now) {
    lastNow = now;
    sprites.erase(std::remove_if(sprites.begin(), sprites.end(), [](const auto& w) { return w.expired(); }),
                  sprites.end());
    // Adding to the list during the loop could invalidate its iterators, hence the copy; new
    // sprites are first stepped by the next update. The lock keeps each sprite alive through its
    // own step.
    auto live = sprites;  // a sprite event may make new sprites
    for (auto& w : live)
        if (auto s = w.lock()) s->advance(now);
}

namespace {

// Returns whether anything was hit, listener or not, so a group with a listener is found through a
// plain child. Children are added before their group, which puts the innermost object first.
bool collect(DisplayObject& o, double x, double y, std::vector<DisplayObject*>& out) {
    bool shown = o.isVisible && o.alpha > 0;
    // An unseen object that is not hit-testable cuts off its whole subtree.
    if (!shown && !o.isHitTestable) return false;
    bool hit = false;
    if (o.kind() == DisplayKind::Group) {
        auto& g = static_cast<Group&>(o);
        auto kids = g.children();  // a copy: nothing may change under the walk, but be safe
        // collect stands left of the "or" so that every child is walked even after a hit.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) hit = collect(**it, x, y, out) || hit;
        hit = hit || g.hitsSelf(x, y);
    } else {
        hit = o.hitsSelf(x, y);
    }
    if (hit && (o.hasTouchListeners() || o.hasTapListeners())) out.push_back(&o);
    return hit;
}

void walkShown(const DisplayObject& o, const std::function<void(const DisplayObject&)>& fn) {
    // A hidden or fully transparent group hides its descendants too, whatever their own settings.
    if (!o.isVisible || o.alpha <= 0) return;
    fn(o);
    if (o.kind() == DisplayKind::Group)
        for (auto& k : static_cast<const Group&>(o).children()) walkShown(*k, fn);
}

}  // namespace

// The pointers do not own their objects, so they hold only while the tree keeps those alive.
std::vector<DisplayObject*> hitCandidates(DisplayObject& root, double x, double y) {
    std::vector<DisplayObject*> out;
    collect(root, x, y, out);
    return out;
}

void forEachShown(const DisplayObject& root, const std::function<void(const DisplayObject&)>& fn) {
    walkShown(root, fn);
}

}  // namespace engine
