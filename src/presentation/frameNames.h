#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

// The one list of every sheet frame and picture file the game asks for by name. Game code takes
// its names from here, the art generator refuses to finish while any of them is undrawn, and the
// asset test checks the generated frame tables against it, so a name cannot drift between the
// three. Header-only on purpose: the art generator compiles against it without the game library.
namespace presentation::frameNames {

// Colour words of the fort pictures, in image-key order "1".."6".
inline constexpr std::array<std::string_view, 6> fortColourWords = {"Hong", "Huang", "Lan",
                                                                    "Lv",   "Qing",  "Zi"};

// Three-digit picture number of each fort kind 1..8.
inline constexpr std::array<std::string_view, 8> fortKindSuffix = {"008", "005", "006", "002",
                                                                   "007", "004", "003", "001"};

// Frame name of a fort of kind 1..8 in the colour of image key 1..6.
inline std::string fortFrame(int kind, int imageKey) {
    return std::string(fortColourWords.at(imageKey - 1)) + std::string(fortKindSuffix.at(kind - 1));
}

namespace detail {
inline void add(std::vector<std::string>& out, std::string_view name) { out.emplace_back(name); }
// A button or two-state pair: the default frame and its "_1" look.
inline void addPair(std::vector<std::string>& out, std::string_view name) {
    out.emplace_back(name);
    out.emplace_back(std::string(name) + "_1");
}
inline void addRange(std::vector<std::string>& out, std::string_view prefix, int first, int last) {
    for (int i = first; i <= last; ++i) out.push_back(std::string(prefix) + std::to_string(i));
}
}  // namespace detail

// Every frame of "image/ui.png" the game uses, grouped by the screen that shows it.
inline std::vector<std::string> uiFrames() {
    using namespace detail;
    std::vector<std::string> n;
    for (std::string_view colour : fortColourWords)
        for (int picture = 1; picture <= 8; ++picture)
            n.push_back(std::string(colour) + "00" + std::to_string(picture));
    // Fort token and battle panel.
    addRange(n, "score_", 1, 10);
    add(n, "what");
    addRange(n, "s_", 1, 6);
    add(n, "numBg");
    add(n, "dun");
    add(n, "up");
    addRange(n, "fly_0", 1, 4);
    addRange(n, "game_tools_", 1, 6);
    // Match HUD.
    add(n, "bar");
    add(n, "bar_1");
    add(n, "specialHelp");
    add(n, "q_25");
    addRange(n, "player_", 0, 5);
    add(n, "player_lose");
    addRange(n, "robot_", 1, 5);
    add(n, "robot_lose");
    addPair(n, "btn_pause");
    add(n, "btn_add");
    // Tutorial.
    add(n, "btn_help");
    add(n, "help_bg");
    // Main menu.
    addRange(n, "flag_", 1, 10);
    add(n, "btn_start");
    addPair(n, "btn_moregame");
    addPair(n, "btn_option");
    addPair(n, "btn_gamecenter");
    addPair(n, "googleplay");
    addPair(n, "btn_facebook");
    // Map chooser.
    addPair(n, "mapselect_icon");
    addPair(n, "mapselect_icon1");
    add(n, "point_select");
    add(n, "point_empty");
    addPair(n, "btn_next");
    addPair(n, "enemies_back");
    add(n, "left");
    add(n, "right");
    // Encounter set-up.
    add(n, "enemies_none");
    add(n, "enemies_computer");
    add(n, "enemies_player");
    addPair(n, "enemies_start");
    add(n, "enemies_help");
    addPair(n, "btn_easy");
    addPair(n, "btn_normal");
    addPair(n, "btn_hard");
    addPair(n, "btn_expert");
    add(n, "+score");
    add(n, "-score");
    // Result overlay and level bar.
    add(n, "result_bg");
    add(n, "victory");
    add(n, "failure");
    add(n, "result_win1");
    add(n, "result_win2");
    add(n, "result_lose1");
    add(n, "result_lose2");
    add(n, "result_level");
    addRange(n, "result_player", 1, 6);
    addPair(n, "result_restart");
    addPair(n, "result_map");
    addPair(n, "result_menu");
    addPair(n, "result_gamecenter");
    addPair(n, "result_googleplay");
    add(n, "banner_background");
    add(n, "banner_bg");
    add(n, "banner_reduce");
    add(n, "banner_add");
    add(n, "banner_front");
    add(n, "banner_level");
    add(n, "banner_score");
    // Pause, resume and options overlays.
    add(n, "help_arms_bg");
    addPair(n, "help_arms_close");
    addPair(n, "btn_resume");
    addPair(n, "btn_restart");
    addPair(n, "btn_menu");
    add(n, "imgSpeed");
    addPair(n, "btn1");
    addPair(n, "btn2");
    addPair(n, "btn3");
    add(n, "save_top");
    addPair(n, "btn_music");
    addPair(n, "btn_sound");
    return n;
}

// Every frame of "image/app_ui.png" the game uses: End Turn buttons by image key, battle faces
// by race and portrait backgrounds by colour.
inline std::vector<std::string> appUiFrames() {
    std::vector<std::string> n;
    for (int key = 1; key <= 6; ++key) {
        n.push_back("btn_endturn_" + std::to_string(key));
        n.push_back("btn_endturn_" + std::to_string(key) + "_1");
    }
    detail::addRange(n, "head_portrait_", 1, 6);
    detail::addRange(n, "head_portrait_bg_", 1, 6);
    // The match's additions, in the band below the portraits: the battle log's panel and row
    // rule, a hand-off banner per image key, the odds switch of the options, the pause overlay's
    // log button, the odds badge on enemy forts and the fast-turn marker.
    n.push_back("log_bg");
    n.push_back("log_rule");
    detail::addRange(n, "handoff_", 1, 6);
    detail::addPair(n, "btn_odds");
    detail::addPair(n, "btn_log");
    n.push_back("odds_badge");
    n.push_back("fast_marker");
    // The planner's hint: its button, the ring round the fort to attack from, the arrow.
    detail::addPair(n, "btn_hint");
    n.push_back("hint_ring");
    n.push_back("hint_arrow");
    return n;
}

// What the player reads for the side of image key 1..6 (the banner, the battle log).
inline constexpr std::array<std::string_view, 6> colourCaptions = {"Red",   "Gold", "Blue",
                                                                   "Green", "Teal", "Purple"};

// Maps offered by the chooser; map 5 is the tutorial's board picture.
inline constexpr std::array<int, 16> chooserMaps = {1, 3, 5, 6, 7, 9, 10, 13, 14, 15, 16, 17, 20, 24, 27, 30};

// The ground beyond a board picture's edges, drawn beneath it: wide enough for the widest content
// area and the camera's drag, at half resolution (the game draws it at backdropSize).
inline std::string backdropFile(int map) { return "map/bgedge_" + std::to_string(map) + ".png"; }
// A board's own pictures, which the match, the tutorial, the set-up and the replay show: the web
// page fetches them when that board is chosen.
inline std::vector<std::string> boardPictures(int map) {
    return {"map/bg_" + std::to_string(map) + ".png", backdropFile(map)};
}
inline constexpr int backdropSizeW = 1336;
inline constexpr int backdropSizeH = 968;

// The history's own pictures (image/history/NAME.png): the menu's history button, the result
// overlay's story button, the replay's controls, the story graph's parchment and badges.
inline std::string historyPicture(std::string_view name) {
    return "image/history/" + std::string(name) + ".png";
}
inline std::vector<std::string> historyPictures() {
    std::vector<std::string> n;
    for (std::string_view pair :
         {"btn_history", "result_story", "rp_play", "rp_pause", "rp_step_back", "rp_step_forward",
          "rp_turn_back", "rp_turn_forward", "rp_story", "rp_export", "rp_close", "rp_speed"}) {
        n.push_back(historyPicture(pair));
        n.push_back(historyPicture(std::string(pair) + "_1"));
    }
    for (std::string_view one : {"rp_track", "rp_knob", "story_bg", "history_bg", "history_row"})
        n.push_back(historyPicture(one));
    for (int key = 1; key <= 6; ++key) n.push_back(historyPicture("story_emblem_" + std::to_string(key)));
    return n;
}

// The line colour of each side in the story graph, by image key: the families' cloth.
struct Ink {
    unsigned char r, g, b;
};
inline constexpr std::array<Ink, 6> colourInks = {{{0xd8, 0x38, 0x2a},
                                                   {0xf4, 0xbb, 0x22},
                                                   {0x2c, 0x6f, 0xd8},
                                                   {0x33, 0x92, 0x2c},
                                                   {0x22, 0xb9, 0xc6},
                                                   {0xa2, 0x4c, 0xcc}}};

// Every picture file the game opens by path, relative to the resource folder.
inline std::vector<std::string> pictureFiles() {
    std::vector<std::string> n = {
        "image/ui.png",
        "image/app_ui.png",
        "image/loading.png",
        "image/mainmenu_background.png",
        "image/menu_logo.png",
        "image/background.png",
        "image/enemies_bg.png",
        "image/enemies_left.png",
        "image/enemies_left_1.png",
        "image/enemies_right.png",
        "image/enemies_right_1.png",
        "image/pause_bg.png",
        "image/result_mask.png",
        "image/fight_1.png",
        "image/fight_2.png",
        "image/snow01.png",
        "image/snow02.png",
        "image/cloud01.png",
        "image/cloud02.png",
        "image/dust_01.png",
        "image/dust_02.png",
        "map/mapselect_1.png",
        "map/mapselect_2.png",
        "map/mapselect_3.png",
        "map/help_1.png",
        "map/help_2.png",
        "image/icon.png",
    };
    for (const std::string& file : historyPictures()) n.push_back(file);
    for (int map : chooserMaps) {
        for (std::string& f : boardPictures(map)) n.push_back(std::move(f));
        n.push_back("map/map_" + std::to_string(map) + ".png");
    }
    return n;
}

// The window's icon (the desktop icon's middle size), opened by the host, not by a scene.
inline constexpr std::string_view windowIconFile = "image/icon.png";

// Frame tables written beside the sheets.
inline constexpr std::string_view uiFrameTable = "image/ui.json";
inline constexpr std::string_view appUiFrameTable = "image/app_ui.json";

// The fight animation strip: five frames side by side.
inline constexpr int fightFrameCount = 5;
inline constexpr int fightFrameWidth = 62;
inline constexpr int fightFrameHeight = 63;

// The game font's file inside the resource folder (the name the game speaks of is "Squealer").
inline constexpr std::string_view fontFile = "font/Squealer.otf";

}  // namespace presentation::frameNames
