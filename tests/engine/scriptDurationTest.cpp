// A script's durations are bounded by one virtual day: a larger one is a script error at once,
// not a clock spun for ever (wait) or a sum that overflows (drag).
#include <gtest/gtest.h>

#include <sstream>

#include "RuntimeFixture.h"
#include "engine/ScriptRunner.h"

namespace {

TEST(ScriptDurations, BeyondOneVirtualDayIsAScriptError) {
    const std::string huge = "9223372036854775807";
    const std::string dayAndOne = std::to_string(engine::ScriptRunner::maxDurationMs + 1);
    for (const std::string& line :
         {"wait " + dayAndOne, "drag 1 1 2 2 " + dayAndOne, "wait " + huge, "wait-for SceneMenu " + huge,
          "drag 1 1 2 2 " + huge, std::string("wait 99999999999999999999")}) {
        SCOPED_TRACE(line);
        enginetest::RuntimeFixture f;
        engine::ScriptRunner runner(f.rt, nullptr);
        std::ostringstream out, err;
        EXPECT_EQ(runner.runText(line + "\n", "t.script", out, err), 1);
        EXPECT_NE(err.str().find("ms is longer than one virtual day (at most 86400000 ms)"),
                  std::string::npos)
            << err.str();
        EXPECT_EQ(f.rt.clock.now(), 0);
    }
}

TEST(ScriptDurations, OneVirtualDayStillRuns) {
    enginetest::RuntimeFixture f;
    engine::ScriptRunner runner(f.rt, nullptr);
    std::ostringstream out, err;
    EXPECT_EQ(runner.runText("wait " + std::to_string(engine::ScriptRunner::maxDurationMs) + "\n", "t.script",
                             out, err),
              0)
        << err.str();
    EXPECT_EQ(f.rt.clock.now(), engine::ScriptRunner::maxDurationMs);
}

}  // namespace
