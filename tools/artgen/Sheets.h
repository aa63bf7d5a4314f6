#pragma once
#include "Sheet.h"

// The two shared image sheets.
namespace artgen {

// Every frame of "image/ui.png", packed.
void buildUiSheet(Sheet& sheet);

// "image/app_ui.png": End Turn buttons, battle faces and portrait backgrounds at their fixed
// spots on a 2048 x 2048 sheet.
inline constexpr int appUiSize = 2048;
void buildAppUiSheet(Sheet& sheet);

}  // namespace artgen
