/*
 * Builds a portrait as a group of two frames, background by colour and face by race, and flickers
 * such a group on request. It keeps no list of portraits: the caller holds the returned reference.
 */
#include "matchscreen/headPortrait.h"

namespace match {

HeadPortrait::HeadPortrait(engine::Display& display, presentation::Sheets& sheets,
                           presentation::Special& special)
    : display(display), sheets(sheets), special(special) {}

engine::Ref<engine::Group> HeadPortrait::getHeadPortrait(engine::Group& parent, int colour, int race,
                                                         int troops, double x, double y) {
    (void)troops;
    auto portrait = display.newGroup(parent);
    portrait->name = "headPortrait";
    portrait->x = x;
    portrait->y = y;
    auto bg = sheets.newFrame(display, *portrait, "head_portrait_bg_" + std::to_string(colour));
    // Anchored by its corner, the background starts at the group's origin, so the group's x and y
    // are the portrait's corner.
    bg->setReferencePoint(engine::ReferencePoint::TopLeft);
    bg->x = 0;
    bg->y = 0;
    auto face = sheets.newFrame(display, *portrait, "head_portrait_" + std::to_string(race));
    face->x = 92;
    face->y = 116;
    return portrait;
}

void HeadPortrait::fail(const engine::Ref<engine::Group>& portrait) {
    special.flicker(portrait, 500, 0.5, 1, 3);
}

}  // namespace match
