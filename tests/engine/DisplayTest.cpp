/*
 * Exercises display objects made under a parent layer or group and held by handles that become
 * empty once the object is removed. Sprites are advanced by calling frame with milliseconds.
 * Geometry, sprite frames and text lines are then read back and compared with numbers that follow
 * from the sizes each test sets or the fixture fixes.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"

namespace {

TEST(Display, HandlesExpireWithTheirParentAndChildrenCountFromOne) {
    enginetest::RuntimeFixture f;
    auto g = f.rt.display.newGroup(f.rt.display.scenesLayer());
    auto a = f.rt.display.newRect(*g, 0, 0, 10, 10);
    auto b = f.rt.display.newCircle(*g, 0, 0, 5);
    EXPECT_EQ(g->child(1), a.get());
    EXPECT_EQ(g->child(2), b.get());
    EXPECT_EQ(g->child(3), nullptr);
    // The front is the last index, so a moves from 1 to 2.
    a->toFront();
    EXPECT_EQ(g->child(2), a.get());
    g->removeSelf();
    EXPECT_FALSE(g);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(a.get(), nullptr);
}

TEST(Display, ReferencePointPlacesTheContentBox) {
    enginetest::RuntimeFixture f;
    f.assets.picture = {200, 100};
    auto img = f.rt.display.newImage(f.rt.display.scenesLayer(), "x.png");
    img->x = 300;
    img->y = 200;
    struct Case {
        engine::ReferencePoint p;
        double xMin, yMin;
    };
    // x and y stay at 300, 200 and the 200 by 100 box shifts round that point: Center gives 300 -
    // 100 = 200 and 200 - 50 = 150, BottomRight gives 300 - 200 = 100 and 200 - 100 = 100.
    for (Case c :
         {Case{engine::ReferencePoint::Center, 200, 150}, Case{engine::ReferencePoint::TopLeft, 300, 200},
          Case{engine::ReferencePoint::BottomRight, 100, 100},
          Case{engine::ReferencePoint::CenterLeft, 300, 150}}) {
        img->setReferencePoint(c.p);
        auto b = img->contentBounds();
        EXPECT_DOUBLE_EQ(b.xMin, c.xMin);
        EXPECT_DOUBLE_EQ(b.yMin, c.yMin);
        EXPECT_DOUBLE_EQ(b.xMax - b.xMin, 200);
    }
}

TEST(Display, SpriteSequenceFollowsTheClockAndStopsAfterItsLoops) {
    enginetest::RuntimeFixture f;
    std::vector<engine::ImageSheet::Frame> frames;
    for (int i = 1; i <= 10; ++i) frames.push_back({"flag_" + std::to_string(i), (i - 1) * 10, 0, 10, 10});
    auto sheet = std::make_shared<engine::ImageSheet>("image/ui.png", 100, 10, frames);
    // wave runs ten frames in 1000 ms, 100 ms each, so 250 ms lands on the third, and so does 1250
    // ms, one loop later. twice shows frames 3 and 5 for 100 ms each and stops after 2 x 200 ms,
    // holding flag_5.
    auto sp = f.rt.display.newSprite(f.rt.display.scenesLayer(), sheet,
                                     {{"wave", 1, 10, {}, 1000, 0}, {"twice", 0, 0, {3, 5}, 200, 2}});
    sp->play();
    f.rt.frame(250);
    EXPECT_EQ(sp->sequenceFrame(), 3);
    EXPECT_EQ(sp->frame()->name, "flag_3");
    f.rt.frame(1000);
    EXPECT_EQ(sp->sequenceFrame(), 3);  // looping forever
    std::vector<engine::Sprite::Phase> phases;
    sp->onSpriteEvent = [&](engine::Sprite::Phase p) { phases.push_back(p); };
    sp->setSequence("twice");
    sp->play();
    f.rt.frame(100);
    EXPECT_EQ(sp->frame()->name, "flag_5");
    f.rt.frame(400);
    EXPECT_FALSE(sp->isPlaying());
    EXPECT_EQ(sp->frame()->name, "flag_5");
    EXPECT_EQ(phases.back(), engine::Sprite::Phase::Ended);
}

TEST(Display, FrameTableLoadsAndReportsBadFrames) {
    std::string errors;
    // b ends at 95 + 10 = 105, past the sheet's width of 100, and the third entry has no name.
    // Both are dropped without failing the load, and the rest close up: c is fourth in the table
    // but gets index 2. The messages keep the table's own numbering, counted from 1.
    auto sheet = engine::ImageSheet::fromFrameTable(
        "image/ui.png",
        R"({"width":100,"height":100,"frames":[{"name":"a","x":0,"y":0,"width":10,"height":10},
            {"name":"b","x":95,"y":0,"width":10,"height":10},{"x":1},{"name":"c","x":10,"y":10,"width":5,"height":5}]})",
        "image/ui.json", &errors);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->numFrames(), 2);
    EXPECT_EQ(sheet->frameIndex("a"), 1);
    EXPECT_EQ(sheet->frameIndex("c"), 2);
    EXPECT_FALSE(sheet->frameIndex("b"));
    EXPECT_NE(errors.find("image/ui.json: frame 2 (b): bad or out-of-sheet rectangle"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("image/ui.json: frame 3: no name"), std::string::npos) << errors;
}

}  // namespace

namespace {

TEST(Display, TextFlowsOntoLinesWithinItsWrapWidth) {
    enginetest::RuntimeFixture f;  // fixed sizes: 10 units a letter at size 20
    auto t = f.rt.display.newText(f.rt.display.scenesLayer(), {"aaa bbb ccc\ndd", "", 20});
    EXPECT_EQ(t->lines(), (std::vector<std::string>{"aaa bbb ccc", "dd"}));
    EXPECT_EQ(t->width, 110);
    // "aaa bbb" takes 70 and fits in 75, while a third word would need 110. The object then
    // reports the wrap width, not 70, and three lines of 20 make the height 60.
    t->setWrap(75);
    EXPECT_EQ(t->lines(), (std::vector<std::string>{"aaa bbb", "ccc", "dd"}));
    EXPECT_EQ(t->width, 75);
    EXPECT_EQ(t->height, 60);
    // Zero turns wrapping off, so the width follows the text again: 8 characters make 80.
    t->setWrap(0);
    t->setText("one line");
    EXPECT_EQ(t->lines().size(), 1u);
    EXPECT_EQ(t->width, 80);
}

}  // namespace
