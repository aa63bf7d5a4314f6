/*
 * Checks which file plays on which channel by moving a test world's clock and reading the audio
 * engine's list of playing sounds. The fixture registers the tracks and their lengths first, then
 * builds the Audiobase and hands it to Audios, so both work on one audio engine. A test starts a
 * tune, runs the clock past a track's end and looks at what follows.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AudioFixture.h"
#include "presentation/audios.h"

namespace {

struct AudiosTest : ::testing::Test {
    testaudio::AudioWorld world;
    std::unique_ptr<presentation::Audiobase> audiobase;
    std::unique_ptr<presentation::Audios> music;

    AudiosTest() {
        // Match tracks of different lengths, so the test can tell which one is playing.
        world.track("Ri001", 3000);
        world.track("Ri002", 1000);
        world.track("Ri003", 2000);
        world.track("Ri004", 1500);
        world.track("Ri006", 1200);
        for (const char* cue : {"Ri011", "Ri012", "Ri013", "Ri014", "Ri100", "Ri102", "Ri103", "Ri104",
                                "Ri105", "Ri106", "Ri107"})
            world.track(cue, 300);
        audiobase =
            std::make_unique<presentation::Audiobase>(world.audio, world.events, world.files, world.log);
        music = std::make_unique<presentation::Audios>(world.audio, *audiobase, world.files, world.log);
    }
    // Gives the file name without folder or extension, such as Ri002, and an empty string when
    // nothing plays on the channel.
    std::string onChannel(int ch) const {
        for (const auto& c : world.audio.playingJson())
            if (c["channel"] == ch)
                return std::filesystem::path(c["file"].get<std::string>()).stem().string();
        return "";
    }
};

TEST_F(AudiosTest, MatchMusicAlternatesItsTwoTracksOnChannelTwo) {
    music->bg_2();
    world.run(0);
    EXPECT_EQ(onChannel(2), "Ri002");
    // Ri002 lasts 1000 ms, so this is 100 ms into Ri003; another 2000 ms on, Ri003 has ended and
    // Ri002 is back.
    world.run(1100);
    EXPECT_EQ(onChannel(2), "Ri003");
    world.run(2000);
    EXPECT_EQ(onChannel(2), "Ri002");
}

TEST_F(AudiosTest, Stop2EndsTheChainForGood) {
    music->bg_3();
    world.run(500);
    music->stop2();
    // A chain still alive would have one of its two tracks on channel 2 at this point.
    world.run(10000);
    EXPECT_EQ(onChannel(2), "");
}

TEST_F(AudiosTest, MenuMusicStopsTheChainAndPlaysOnChannelOneOnceRepeated) {
    music->bg_4();
    world.run(100);
    music->bg_1();
    world.run(16);
    EXPECT_EQ(onChannel(1), "Ri001");
    EXPECT_EQ(onChannel(2), "");
    world.run(5000);  // 3000 ms played twice
    EXPECT_EQ(onChannel(1), "Ri001");
    EXPECT_EQ(onChannel(2), "");
    // 16 + 5000 + 1100 = 6116 ms, just past two passes of 3000 ms.
    world.run(1100);
    EXPECT_EQ(onChannel(1), "");
}

TEST_F(AudiosTest, ANewChainRightAfterAStopIsNotDoubledByTheOldOnesEnd) {
    music->bg_2();
    world.run(100);
    music->stop2();
    music->bg_6();
    world.run(1300);  // Ri006 (1200 ms) ended: its partner Ri002 plays, not the old chain's Ri003
    EXPECT_EQ(onChannel(2), "Ri002");
}

TEST_F(AudiosTest, WithMusicOffTheChainGoesOnSilentlyAndSwitchingOnIsHeardAtOnce) {
    audiobase->off("music");
    music->bg_2();
    world.run(1100);
    EXPECT_EQ(onChannel(2), "Ri003");
    // Switching music off mutes the channel but leaves the track running, so switching it on needs
    // no restart.
    EXPECT_DOUBLE_EQ(world.audio.getVolume(2), 0.0);
    audiobase->on("music");
    EXPECT_DOUBLE_EQ(world.audio.getVolume(2), 1.0);
}

TEST_F(AudiosTest, ClicksPlayOnChannelFourAndOtherCuesNeverOnReservedChannels) {
    music->bg_1();
    music->ui_correct();
    world.run(0);
    EXPECT_EQ(onChannel(4), "Ri011");
    for (const char* cue :
         {"win", "lose", "selectNum", "prepare", "attackwin", "attacklose", "up", "add", "began"})
        EXPECT_TRUE(music->play(cue));
    // The clock has not moved since the cues began, so they are still in the list.
    for (const auto& c : world.audio.playingJson()) {
        int ch = c["channel"];
        std::string file = std::filesystem::path(c["file"].get<std::string>()).stem().string();
        if (file != "Ri001" && file != "Ri011") {
            EXPECT_GT(ch, 5) << file;
        }
    }
    EXPECT_FALSE(music->play("no_such_cue"));
}

}  // namespace
