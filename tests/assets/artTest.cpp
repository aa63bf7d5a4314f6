// The generated art and sound in the build's resource folder: what the game opens must be there,
// in the form and at the places the game reads it.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "presentation/frameNames.h"
#include "support/RoadPixels.h"

namespace fs = std::filesystem;
namespace names = presentation::frameNames;

namespace {

const fs::path resources = FORTLINK_DEFAULT_RESOURCES;

struct FrameBox {
    int x, y, w, h;
};

struct FrameTable {
    int width = 0, height = 0;
    std::vector<std::string> order;
    std::map<std::string, FrameBox> frames;
};

FrameTable readTable(const std::string& relative) {
    std::ifstream in(resources / relative);
    EXPECT_TRUE(in.good()) << relative;
    FrameTable t;
    if (!in) return t;
    nlohmann::json j = nlohmann::json::parse(in);
    t.width = j.at("width");
    t.height = j.at("height");
    for (const auto& f : j.at("frames")) {
        std::string name = f.at("name");
        EXPECT_FALSE(t.frames.count(name)) << "frame listed twice: " << name;
        t.order.push_back(name);
        t.frames[name] = {f.at("x"), f.at("y"), f.at("width"), f.at("height")};
    }
    return t;
}

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

SurfacePtr loadPicture(const std::string& relative) {
    SDL_Surface* raw = IMG_Load((resources / relative).c_str());
    if (!raw) return {nullptr, SDL_FreeSurface};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return {rgba, SDL_FreeSurface};
}

// True when any pixel of the box is not fully transparent: a frame that was never drawn is blank.
bool hasInk(SDL_Surface* s, const FrameBox& b) {
    auto* px = static_cast<const uint8_t*>(s->pixels);
    for (int y = b.y; y < b.y + b.h; ++y)
        for (int x = b.x; x < b.x + b.w; ++x)
            if (px[y * s->pitch + x * 4 + 3] > 0) return true;
    return false;
}

class Pictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
};

void checkSheet(const std::string& png, const std::string& table, const std::vector<std::string>& wanted) {
    FrameTable t = readTable(table);
    SurfacePtr sheet = loadPicture(png);
    ASSERT_TRUE(sheet) << png << ": " << IMG_GetError();
    EXPECT_EQ(sheet->w, t.width) << png;
    EXPECT_EQ(sheet->h, t.height) << png;
    // one texture on the phones we aim at holds at most 2048 x 2048
    EXPECT_LE(t.width, 2048) << png;
    EXPECT_LE(t.height, 2048) << png;
    for (const std::string& name : wanted) {
        auto it = t.frames.find(name);
        if (it == t.frames.end()) {
            ADD_FAILURE() << png << " has no frame " << name;
            continue;
        }
        const FrameBox& b = it->second;
        ASSERT_TRUE(b.w > 0 && b.h > 0 && b.x >= 0 && b.y >= 0 && b.x + b.w <= t.width &&
                    b.y + b.h <= t.height)
            << name << " lies off its sheet";
        EXPECT_TRUE(hasInk(sheet.get(), b)) << name << " is blank";
    }
}

TEST_F(Pictures, UiSheetHoldsEveryFrameTheGameAsksFor) {
    checkSheet("image/ui.png", std::string(names::uiFrameTable), names::uiFrames());
}

TEST_F(Pictures, AppUiSheetHoldsEveryFrameTheGameAsksFor) {
    checkSheet("image/app_ui.png", std::string(names::appUiFrameTable), names::appUiFrames());
}

TEST_F(Pictures, PackedFramesNeverOverlap) {
    // Overlapping frames would show a piece of a neighbour at the edge of a sprite.
    for (const char* table : {"image/ui.json", "image/app_ui.json"}) {
        FrameTable t = readTable(table);
        std::vector<FrameBox> boxes;
        for (const std::string& n : t.order) boxes.push_back(t.frames[n]);
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const FrameBox &a = boxes[i], &b = boxes[j];
                bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
                EXPECT_TRUE(apart) << table << ": " << t.order[i] << " overlaps " << t.order[j];
            }
    }
}

TEST_F(Pictures, AppUiFramesSitAtTheirFixedPlaces) {
    // The second sheet's layout is a fixed contract: sheet size and every frame's box.
    struct Spot {
        const char* name;
        int x, y, w, h;
    };
    const Spot spots[] = {
        {"btn_endturn_1", 629, 740, 300, 102},       {"btn_endturn_1_1", 1623, 834, 300, 102},
        {"btn_endturn_2", 1623, 730, 300, 102},      {"btn_endturn_2_1", 1623, 626, 300, 102},
        {"btn_endturn_3", 1136, 721, 300, 102},      {"btn_endturn_3_1", 1136, 617, 300, 102},
        {"btn_endturn_4", 1695, 522, 300, 102},      {"btn_endturn_4_1", 1695, 418, 300, 102},
        {"btn_endturn_5", 1695, 314, 300, 102},      {"btn_endturn_5_1", 1695, 210, 300, 102},
        {"btn_endturn_6", 1695, 106, 300, 102},      {"btn_endturn_6_1", 1695, 2, 300, 102},
        {"head_portrait_1", 2, 927, 183, 235},       {"head_portrait_2", 1064, 1202, 183, 235},
        {"head_portrait_3", 1301, 1091, 183, 235},   {"head_portrait_4", 1773, 938, 183, 235},
        {"head_portrait_5", 1588, 938, 183, 235},    {"head_portrait_6", 879, 977, 183, 235},
        {"head_portrait_bg_1", 694, 844, 183, 235},  {"head_portrait_bg_2", 509, 844, 183, 235},
        {"head_portrait_bg_3", 1116, 965, 183, 235}, {"head_portrait_bg_4", 1403, 854, 183, 235},
        {"head_portrait_bg_5", 931, 740, 183, 235},  {"head_portrait_bg_6", 1438, 617, 183, 235},
    };
    FrameTable t = readTable("image/app_ui.json");
    EXPECT_EQ(t.width, 2048);
    EXPECT_EQ(t.height, 2048);
    for (const Spot& s : spots) {
        ASSERT_TRUE(t.frames.count(s.name)) << s.name;
        const FrameBox& b = t.frames[s.name];
        EXPECT_EQ(b.x, s.x) << s.name;
        EXPECT_EQ(b.y, s.y) << s.name;
        EXPECT_EQ(b.w, s.w) << s.name;
        EXPECT_EQ(b.h, s.h) << s.name;
    }
}

TEST_F(Pictures, EveryPictureTheGameOpensLoads) {
    for (const std::string& file : names::pictureFiles()) {
        SurfacePtr p = loadPicture(file);
        EXPECT_TRUE(p) << file << ": " << IMG_GetError();
    }
}

TEST_F(Pictures, BoardPicturesAreTheDesignBoardSize) {
    for (int map : names::chooserMaps) {
        std::string file = "map/bg_" + std::to_string(map) + ".png";
        SurfacePtr p = loadPicture(file);
        ASSERT_TRUE(p) << file;
        EXPECT_EQ(p->w, 960) << file;
        EXPECT_EQ(p->h, 640) << file;
    }
}

// The clouds cross the board at the size they were drawn (no scaling on every frame), and are thin
// and broken: never more than faintly opaque, and clear over most of their picture.
TEST_F(Pictures, CloudsAreDrawnAtTheirOnScreenSizeThinAndMostlyClear) {
    struct Case {
        const char* file;
        int w, h;
    };
    for (const Case& c : {Case{"image/cloud01.png", 640, 280}, Case{"image/cloud02.png", 520, 240}}) {
        SurfacePtr p = loadPicture(c.file);
        ASSERT_TRUE(p) << c.file;
        EXPECT_EQ(p->w, c.w) << c.file;
        EXPECT_EQ(p->h, c.h) << c.file;
        int peak = 0, seen = 0;
        for (int y = 0; y < p->h; ++y)
            for (int x = 0; x < p->w; ++x) {
                const int a = static_cast<const Uint8*>(p->pixels)[y * p->pitch + 4 * x + 3];
                peak = std::max(peak, a);
                seen += a > 12;
            }
        EXPECT_LE(peak, 0.4 * 255) << c.file;
        EXPECT_LT(seen, p->w * p->h / 2) << c.file << ": more haze than clear sky";
    }
}

// The set-up screen writes the wins still needed 40 units left of the hint panel's centre (4 down)
// and the hints held 50 right of it: the panel must leave bare ground there, or a figure lands on
// the helmet or a caption, or on a ground too close to its colour, and cannot be read.
TEST_F(Pictures, HintPanelLeavesItsTwoFiguresBareGround) {
    const FrameTable ui = readTable("image/ui.json");
    SurfacePtr sheet = loadPicture("image/ui.png");
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(ui.frames.count("enemies_help"));
    const FrameBox& b = ui.frames.at("enemies_help");
    struct Spot {
        double dx, dy;     // from the frame's centre
        int halfW, halfH;  // what a figure of that size covers
    };
    auto* px = static_cast<const uint8_t*>(sheet->pixels);
    auto at = [&](int x, int y, int c) { return int(px[y * sheet->pitch + x * 4 + c]); };
    for (const Spot& spot : {Spot{-40, 4, 13, 11}, Spot{50, 0, 11, 15}}) {
        const int cx = b.x + int(b.w / 2.0 + spot.dx), cy = b.y + int(b.h / 2.0 + spot.dy);
        int worst = 0;
        for (int y = cy - spot.halfH; y <= cy + spot.halfH; ++y)
            for (int x = cx - spot.halfW; x <= cx + spot.halfW; ++x)
                for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(at(x, y, c) - at(cx, cy, c)));
        EXPECT_LT(worst, 40) << "art under the figure at " << spot.dx << ", " << spot.dy;
        // The figures take the plain text brown (138, 86, 64): the ground must stand well apart.
        auto luma = [](double r, double g, double b) { return 0.2126 * r + 0.7152 * g + 0.0722 * b; };
        const double ground = luma(at(cx, cy, 0), at(cx, cy, 1), at(cx, cy, 2));
        EXPECT_GT(std::abs(ground - luma(138, 86, 64)), 90)
            << "figure at " << spot.dx << " hardly stands out";
    }
}

// The tutorial's lesson text is written in the plain text brown (138, 86, 64) over "help_bg".
TEST_F(Pictures, LessonPanelStandsApartFromTheTextBrown) {
    const FrameTable ui = readTable("image/ui.json");
    SurfacePtr sheet = loadPicture("image/ui.png");
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(ui.frames.count("help_bg"));
    const FrameBox& b = ui.frames.at("help_bg");
    auto* px = static_cast<const uint8_t*>(sheet->pixels);
    auto luma = [](double r, double g, double bl) { return 0.2126 * r + 0.7152 * g + 0.0722 * bl; };
    for (double fx : {0.25, 0.5, 0.75}) {
        const uint8_t* p = px + (b.y + b.h / 2) * sheet->pitch + (b.x + int(b.w * fx)) * 4;
        EXPECT_GT(std::abs(luma(p[0], p[1], p[2]) - luma(138, 86, 64)), 90) << "at " << fx << " of the width";
    }
}

// On the 960-unit screen the End Turn frame (centred 150 units from the right edge) reaches over
// the fifth slot's portrait (97 x 5 right of colour 1's, which stands 322 left of the centre):
// the button's picture must leave those columns clear so the portrait stays in sight.
TEST_F(Pictures, EndTurnButtonsLeaveTheFifthPortraitInSight) {
    const FrameTable ui = readTable("image/ui.json");
    const FrameTable appUi = readTable("image/app_ui.json");
    SurfacePtr sheet = loadPicture("image/app_ui.png");
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(ui.frames.count("robot_5"));
    const double W = 960;
    const double portraitRight = W / 2 - 322 + 97 * 5 + ui.frames.at("robot_5").w / 2.0;
    for (int key = 1; key <= 6; ++key)
        for (const std::string suffix : {"", "_1"}) {
            const std::string name = "btn_endturn_" + std::to_string(key) + suffix;
            ASSERT_TRUE(appUi.frames.count(name)) << name;
            const FrameBox& b = appUi.frames.at(name);
            const int covered = int(std::ceil(portraitRight - (W - 150 - b.w / 2.0)));
            ASSERT_GT(covered, 0) << "the frame no longer reaches the portrait: this check says nothing";
            EXPECT_FALSE(hasInk(sheet.get(), {b.x, b.y, covered, b.h}))
                << name << " draws over the fifth portrait's last " << covered << " units";
        }
}

TEST_F(Pictures, FightAnimationHoldsFiveFramesSideBySide) {
    SurfacePtr p = loadPicture("image/fight_2.png");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->w, names::fightFrameCount * names::fightFrameWidth);
    EXPECT_EQ(p->h, names::fightFrameHeight);
    for (int f = 0; f < names::fightFrameCount; ++f)
        EXPECT_TRUE(
            hasInk(p.get(), {f * names::fightFrameWidth, 0, names::fightFrameWidth, names::fightFrameHeight}))
            << "fight frame " << f + 1 << " is blank";
}

// Every literal the game's code hands to a frame lookup, and every picture path it spells out:
// a typo there would show as a missing sprite only on the screen that uses it.
struct SourceNames {
    std::set<std::string> frames, pictures;
};

SourceNames namesInSource() {
    SourceNames out;
    const std::regex frameCall(R"re((?:frame|newFrame|Frame)\(\s*[^,()]*,\s*"([^"]+)"\s*\))re");
    const std::regex picturePath(R"re("((?:image|map)/[A-Za-z0-9_]+\.png)")re");
    fs::path src = fs::path(FORTLINK_SOURCE_RESOURCES).parent_path() / "src";
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string code = text.str();
        for (std::sregex_iterator it(code.begin(), code.end(), frameCall), end; it != end; ++it)
            out.frames.insert((*it)[1]);
        for (std::sregex_iterator it(code.begin(), code.end(), picturePath), end; it != end; ++it)
            out.pictures.insert((*it)[1]);
    }
    return out;
}

TEST_F(Pictures, EveryNameTheCodeSpellsOutExists) {
    FrameTable ui = readTable("image/ui.json");
    FrameTable app = readTable("image/app_ui.json");
    SourceNames used = namesInSource();
    for (const std::string& name : used.frames)
        EXPECT_TRUE(ui.frames.count(name) || app.frames.count(name)) << "the code asks for frame " << name;
    for (const std::string& file : used.pictures)
        EXPECT_TRUE(fs::exists(resources / file)) << "the code opens " << file;
}

// Links of a board document as unordered pairs, whichever end lists them.
std::set<std::pair<int, int>> linksOf(const nlohmann::json& board) {
    std::set<std::pair<int, int>> links;
    for (const auto& [key, fort] : board.items()) {
        if (key.rfind("fort_", 0) != 0 || !fort.contains("road")) continue;
        int a = std::stoi(key.substr(5));
        for (int b : fort.at("road")) links.insert({std::min(a, b), std::max(a, b)});
    }
    return links;
}

nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    return in ? nlohmann::json::parse(in) : nlohmann::json();
}

TEST_F(Pictures, EveryLinkShowsAsARoadOnItsBoardPicture) {
    fs::path dat = fs::path(FORTLINK_SOURCE_RESOURCES) / "dat";
    if (!fs::exists(dat / "maps.json")) GTEST_SKIP() << "no board documents in this tree";
    nlohmann::json maps = readJson(dat / "maps.json");
    nlohmann::json battles = readJson(dat / "battle.json");
    nlohmann::json drawn = readJson(resources.parent_path() / "artgen-roads.json");
    ASSERT_TRUE(drawn.is_object()) << "artgen wrote no road record";
    for (int map : names::chooserMaps) {
        // the tutorial plays battle board 1 over map 5's picture
        const nlohmann::json* board = nullptr;
        if (map == 5 && battles.contains("battle_1"))
            board = &battles["battle_1"];
        else if (maps.contains("map_" + std::to_string(map)))
            board = &maps["map_" + std::to_string(map)];
        if (!board) continue;
        const nlohmann::json& record = drawn.at(std::to_string(map));
        std::set<std::pair<int, int>> roads;
        for (const auto& r : record.at("links"))
            roads.insert({r.at("from").get<int>(), r.at("to").get<int>()});
        EXPECT_EQ(roads, linksOf(*board)) << "map " << map << ": roads and links differ";

        // And the road is really on the picture: points along each curve wear the road's colours.
        SurfacePtr picture = loadPicture("map/bg_" + std::to_string(map) + ".png");
        ASSERT_TRUE(picture);
        auto rgbOf = [](const nlohmann::json& rgb) {
            return roadpixels::Rgb8{rgb[0].get<int>(), rgb[1].get<int>(), rgb[2].get<int>()};
        };
        const roadpixels::Rgb8 bed = rgbOf(record.at("bed")), bridge = rgbOf(record.at("bridge"));
        auto pixelAt = [&](int x, int y) {
            const uint8_t* px = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
            return roadpixels::Rgb8{px[0], px[1], px[2]};
        };
        for (const auto& r : record.at("links")) {
            std::vector<double> c = r.at("curve");
            for (double t : roadpixels::alongRoad) {
                auto [x, y] = roadpixels::onCurve({c[0], c[1], c[2], c[3], c[4], c[5]}, t);
                // only a road over water may show as a bridge (its wood is near many brown grounds)
                const bool bridged = r.value("bridged", false);
                EXPECT_TRUE(
                    roadpixels::roadAt(pixelAt, picture->w, picture->h, x, y, bed, bridged ? bridge : bed))
                    << "map " << map << ": road " << r.at("from") << "-" << r.at("to")
                    << " not visible at t=" << t;
            }
        }
    }
}

TEST(GameFont, ShipsAndOpens) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    TTF_Font* font = TTF_OpenFont((resources / names::fontFile).c_str(), 30);
    EXPECT_NE(font, nullptr) << TTF_GetError();
    if (font) {
        int w = 0, h = 0;
        EXPECT_EQ(TTF_SizeUTF8(font, "End Turn", &w, &h), 0);
        EXPECT_GT(w, 0);
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

class Sounds : public ::testing::Test {
protected:
    void SetUp() override {
        // The real mixer on the dummy driver, also when the suite is started by hand.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_NE(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, 0) << Mix_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

TEST_F(Sounds, MusicTracksStreamAndLastLongEnoughToLoop) {
    for (const char* file :
         {"audio/Ri001.mp3", "audio/Ri002.mp3", "audio/Ri003.mp3", "audio/Ri004.mp3", "audio/Ri006.mp3"}) {
        Mix_Music* m = Mix_LoadMUS((resources / file).c_str());
        ASSERT_NE(m, nullptr) << file << ": " << Mix_GetError();
        EXPECT_GE(Mix_MusicDuration(m), 40.0) << file;
        Mix_FreeMusic(m);
    }
}

// Each music track is looped and handed on to the next: decoded twice in a row through the mixer,
// the seam must neither fall silent (no run of near-silence over 5 ms: an encoder's delay or
// padding) nor jump (the two samples that meet differ by at most 2% of full scale: a click).
TEST_F(Sounds, MusicLoopsMeetWithoutAGapOrAClick) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    for (const char* file :
         {"audio/Ri001.mp3", "audio/Ri002.mp3", "audio/Ri003.mp3", "audio/Ri004.mp3", "audio/Ri006.mp3"}) {
        Mix_Chunk* c = Mix_LoadWAV((resources / file).c_str());
        ASSERT_NE(c, nullptr) << file << ": " << Mix_GetError();
        const auto* s = reinterpret_cast<const int16_t*>(c->abuf);
        const size_t frames = c->alen / 2 / size_t(channels);
        ASSERT_GT(frames, size_t(rate));
        // The track twice in a row, around the seam: its last and first 100 ms.
        const size_t edge = size_t(rate) / 10;
        std::vector<int> seam;
        auto peak = [&](size_t f) {
            int v = 0;
            for (int ch = 0; ch < channels; ++ch) v = std::max(v, std::abs(int(s[f * channels + ch])));
            return v;
        };
        for (size_t f = frames - edge; f < frames; ++f) seam.push_back(peak(f));
        for (size_t f = 0; f < edge; ++f) seam.push_back(peak(f));
        size_t run = 0, longest = 0;
        for (int v : seam) {
            run = v < 32768 / 100 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        int jump = 0;
        for (int ch = 0; ch < channels; ++ch)
            jump = std::max(jump, std::abs(int(s[ch]) - int(s[(frames - 1) * channels + ch])));
        const double gapMs = 1000.0 * longest / rate;
        RecordProperty(std::string(file) + " gap ms", std::to_string(gapMs));
        RecordProperty(std::string(file) + " jump", std::to_string(jump));
        EXPECT_LE(gapMs, 5.0) << file << ": the seam falls silent";
        EXPECT_LE(jump, 32768 * 2 / 100) << file << ": the seam clicks";
        Mix_FreeChunk(c);
    }
}

TEST_F(Sounds, CuesDecodeWholeAndAreAudible) {
    for (const char* file : {"audio/Ri011.mp3", "audio/Ri012.mp3", "audio/Ri013.mp3", "audio/Ri014.mp3",
                             "audio/Ri100.mp3", "audio/Ri102.mp3", "audio/Ri103.mp3", "audio/Ri104.mp3",
                             "audio/Ri105.mp3", "audio/Ri106.mp3", "audio/Ri107.mp3"}) {
        Mix_Chunk* c = Mix_LoadWAV((resources / file).c_str());
        ASSERT_NE(c, nullptr) << file << ": " << Mix_GetError();
        int peak = 0;
        auto* s = reinterpret_cast<const int16_t*>(c->abuf);
        for (Uint32 i = 0; i < c->alen / 2; ++i) peak = std::max(peak, std::abs(int(s[i])));
        EXPECT_GT(peak, 8000) << file << " is nearly silent";
        EXPECT_LT(c->alen, 44100u * 4 * 4) << file << " is too long for a cue";
        Mix_FreeChunk(c);
    }
}

}  // namespace

namespace {

// The result's pictures stand for whichever side won or lost: none may carry a side's colour,
// or "Gold wins!" would stand over a red castle. Colour 1's red and the other families' cloth
// are looked for as strongly saturated pixels of their hue.
TEST_F(Pictures, TheResultPicturesCarryNoSidesColours) {
    FrameTable t = readTable("image/ui.json");
    SurfacePtr sheet = loadPicture("image/ui.png");
    ASSERT_TRUE(sheet);
    for (const char* name : {"result_win1", "result_win2", "result_lose1", "result_lose2"}) {
        ASSERT_TRUE(t.frames.count(name)) << name;
        const FrameBox& b = t.frames[name];
        int red = 0, blue = 0, green = 0, purple = 0;
        auto* px = static_cast<const uint8_t*>(sheet->pixels);
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) {
                const uint8_t* p = px + y * sheet->pitch + x * 4;
                if (p[3] < 200) continue;
                const int r = p[0], g = p[1], bl = p[2];
                if (r > 150 && g < 90 && bl < 80) ++red;
                if (bl > 150 && r < 90 && g < 150) ++blue;
                if (g > 110 && r < 80 && bl < 80) ++green;
                if (r > 120 && bl > 150 && g < 100) ++purple;
            }
        EXPECT_LT(red, 20) << name << " is drawn in colour 1's red";
        EXPECT_LT(blue + green + purple, 20) << name << " is drawn in a side's colour";
    }
}

}  // namespace
