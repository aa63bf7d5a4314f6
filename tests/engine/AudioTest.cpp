/*
 * Checks how long sounds play, when their end is reported and which channel they get. The mixer
 * tests load a generated half-second WAV, play it, and move time by hand: run() advances the clock
 * and then calls update(), where the end handlers fire. Nothing waits for real time, so the
 * expected moments follow from the sound's length and the step size. The volume test needs no
 * sound and uses the full runtime fixture instead.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "RuntimeFixture.h"
#include "engine/sdl/SdlMixer.h"

namespace {

// A mono 16-bit sine of the given length, as a WAV file.
void writeWav(const std::filesystem::path& file, int ms, int rate = 22050) {
    // 500 ms at 22050 Hz gives 11025 frames, or 22050 bytes of samples.
    int frames = rate * ms / 1000;
    std::vector<int16_t> pcm(frames);
    for (int i = 0; i < frames; ++i) pcm[i] = int16_t(8000 * std::sin(i * 2 * 3.14159265 * 440 / rate));
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(file, std::ios::binary);
    o.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte chunk header: 36 more header bytes plus the samples,
    // 22086 for half a second.
    u32(o, 36 + frames * 2);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);
    u16(o, 1);
    u32(o, rate);
    // Bytes per second: one channel of two-byte samples.
    u32(o, rate * 2);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, frames * 2);
    o.write(reinterpret_cast<const char*>(pcm.data()), frames * 2);
}

// The real mixer on SDL's dummy audio driver, with the engine's channel state on a manual clock.
struct MixerFixture : ::testing::Test {
    support::TempDir dir{"fortlink-engine"};
    engine::Log log{false};
    engine::Clock clock;
    std::unique_ptr<engine::sdl::SdlMixer> mixer;
    std::unique_ptr<engine::Audio> audio;
    void SetUp() override {
        // Must come before open(), since SDL picks its driver when audio is initialised.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        mixer = std::make_unique<engine::sdl::SdlMixer>(log);
        ASSERT_TRUE(mixer->open()) << "the dummy audio driver should open";
        audio = std::make_unique<engine::Audio>(clock, *mixer, log);
        writeWav(dir.path / "half.wav", 500);
    }
    void TearDown() override {
        // Reverse order of creation: audio was built on *mixer, so it goes first, and SDL's audio
        // is shut down last.
        audio.reset();
        mixer.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    void run(int ms) {
        // Steps of at most 16 ms, the last one shortened to land exactly on ms: run(100) makes six
        // of 16 and one of 4.
        for (int t = 0; t < ms; t += 16) {
            clock.advance(std::min(16, ms - t));
            audio->update();
        }
    }
};

TEST_F(MixerFixture, ChannelPlaysForTheDecodedLengthOnTheEngineClock) {
    auto s = audio->loadSound((dir.path / "half.wav").string());
    ASSERT_TRUE(s);
    EXPECT_NEAR(double(s.lengthMs), 500, 2);
    std::vector<engine::Audio::EndEvent> ends;
    int ch = audio->play(
        s, {.channel = 0, .loops = 1, .fadeIn = 0, .onComplete = [&](const auto& e) { ends.push_back(e); }});
    EXPECT_GE(ch, 6);  // a free channel is never a reserved one
    run(990);
    EXPECT_TRUE(audio->isChannelPlaying(ch));  // played twice: 1000 ms in all
    EXPECT_TRUE(ends.empty());
    // Now at 1006 ms, past the 1000 ms of both plays even with the 2 ms tolerance on each length.
    run(16);
    EXPECT_FALSE(audio->isChannelPlaying(ch));
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0].completed);
    EXPECT_EQ(ends[0].channel, ch);
}

TEST_F(MixerFixture, StoppingEndsThePlayAsNotCompletedAtTheNextUpdateOnly) {
    auto s = audio->loadStream((dir.path / "half.wav").string());
    std::vector<bool> ends;
    audio->play(s, {.channel = 2, .loops = 0, .fadeIn = 1000, .onComplete = [&](const auto& e) {
                        ends.push_back(e.completed);
                    }});
    run(100);
    audio->stop(2);
    EXPECT_TRUE(ends.empty());  // a handler never runs inside the call that stopped its track
    EXPECT_FALSE(audio->isChannelPlaying(2));
    audio->update();
    EXPECT_EQ(ends, std::vector<bool>{false});
}

TEST_F(MixerFixture, EndHandlerCanChainTheNextTrackWithoutRecursion) {
    auto s = audio->loadStream((dir.path / "half.wav").string());
    int plays = 0;
    std::function<void(const engine::Audio::EndEvent&)> next = [&](const engine::Audio::EndEvent& e) {
        // A play that was stopped must not start another, so the chain goes on from completed ones
        // alone.
        if (e.completed) {
            ++plays;
            audio->play(s, {.channel = 2, .loops = 0, .fadeIn = 0, .onComplete = next});
        }
    };
    audio->play(s, {.channel = 2, .loops = 0, .fadeIn = 0, .onComplete = next});
    // With 16 ms steps a 500 ms play is seen to end after 512 ms, so the fifth ends by 2560 and
    // the sixth is still running at 2600.
    run(2600);
    EXPECT_EQ(plays, 5);  // ends at 500, 1000 (+ a frame each), ...
    EXPECT_TRUE(audio->isChannelPlaying(2));
}

TEST_F(MixerFixture, PausedTimeDoesNotCount) {
    auto s = audio->loadSound((dir.path / "half.wav").string());
    int ch = audio->play(s, {.channel = 7, .loops = 0, .fadeIn = 0, .onComplete = nullptr});
    run(300);
    audio->pauseAll();
    run(5000);
    EXPECT_TRUE(audio->isChannelPlaying(ch));
    audio->resumeAll();
    // 300 + 180 = 480 ms played, just short of the end; the 40 below make it 520. Had the 5000
    // paused ms counted, the sound would be long over.
    run(180);
    EXPECT_TRUE(audio->isChannelPlaying(ch));
    run(40);
    EXPECT_FALSE(audio->isChannelPlaying(ch));
}

TEST_F(MixerFixture, NoFreeChannelWhenTheUnreservedOnesAreBusyAndMissingFileIsSilent) {
    auto s = audio->loadSound((dir.path / "half.wav").string());
    // The clock stands still in this test, so no channel becomes free again while the loop fills
    // them.
    for (int i = 0; i < engine::Audio::numChannels - engine::Audio::reservedChannels; ++i)
        EXPECT_GT(audio->play(s), 5);
    EXPECT_EQ(audio->play(s), 0);
    // A reserved channel can still be had by naming it, even when automatic choice finds none and
    // returns 0.
    EXPECT_EQ(audio->play(s, {.channel = 3, .loops = 0, .fadeIn = 0, .onComplete = nullptr}), 3);
    auto missing = audio->loadSound((dir.path / "nope.mp3").string());
    EXPECT_FALSE(missing);
    EXPECT_EQ(audio->play(missing), 0);
}

TEST(Audio, VolumesAreKeptPerChannelAndMaster) {
    enginetest::RuntimeFixture f;
    f.rt.audio.setVolume(0.3, 0);
    f.rt.audio.setVolume(0.7, 2);
    f.rt.audio.setMasterVolume(0.5);
    // Setting channel 0 reached channel 1, while reading channel 0 gives the master volume.
    EXPECT_DOUBLE_EQ(f.rt.audio.getVolume(1), 0.3);
    EXPECT_DOUBLE_EQ(f.rt.audio.getVolume(2), 0.7);
    EXPECT_DOUBLE_EQ(f.rt.audio.getVolume(0), 0.5);
    // Out of range: 3 is held down to 1.0.
    f.rt.audio.setVolume(3, 4);
    EXPECT_DOUBLE_EQ(f.rt.audio.getVolume(4), 1.0);
}

}  // namespace
