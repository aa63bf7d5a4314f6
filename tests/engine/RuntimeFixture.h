/*
 * Gives engine tests a whole runtime over a temporary directory, plus a scene type that writes its
 * lifecycle calls into a list supplied by the test. Comparing that list shows the order in which
 * scenes were called.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "engine/Runtime.h"
#include "support/TempDir.h"

namespace enginetest {

// A runtime without SDL: fixed picture and text sizes, silent audio.
struct RuntimeFixture {
    // Members are built in this order and destroyed in reverse, so what rt is given exists before
    // it and outlives it.
    support::TempDir dir{"fortlink-engine"};
    engine::Log log{false};
    engine::Files files{dir.path / "res", dir.path / "docs"};
    engine::FixedAssets assets;
    engine::SilentAudioDevice audio;
    engine::Runtime rt{log, files, assets, audio, {}};
    RuntimeFixture() { log.setCapture(true); }
};

// A scene built from lambdas, recording its events in a shared log.
struct ScriptedScene : engine::Scene {
    // A reference to the caller's list, so that several scenes add to one sequence.
    std::vector<std::string>& events;
    std::function<void(engine::Scene&)> onCreate;
    explicit ScriptedScene(std::vector<std::string>& events,
                           std::function<void(engine::Scene&)> onCreate = {})
        : events(events), onCreate(std::move(onCreate)) {}
    void create(const engine::SceneParams&) override {
        // Recorded before the builder runs, so create comes ahead of anything onCreate logs.
        events.push_back(name() + ":create");
        if (onCreate) onCreate(*this);
    }
    void enter(const engine::SceneParams&) override { events.push_back(name() + ":enter"); }
    void exit() override { events.push_back(name() + ":exit"); }
    void destroy() override { events.push_back(name() + ":destroy"); }
    void overlayBegan(const std::string& o) override { events.push_back(name() + ":overlayBegan " + o); }
    void overlayEnded(const std::string& o) override { events.push_back(name() + ":overlayEnded " + o); }
};

}  // namespace enginetest
