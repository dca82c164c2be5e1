// Shared fixture for the saved-data tests: fresh saved and tuning values, an in-memory store and the
// build settings installed, and a scene to create DataControl in.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "data/DataControl.h"
#include "data/PlatformServices.h"
#include "engine/core/core.h"
#include "platform/memory_prefs_store.h"
#include "platform/settings.h"

// Gives each test a fresh start: the static DataControl values are reset, services backed by an
// in-memory store are installed, and an empty scene is ready for CreateData. Tests read and write
// the saved record as raw text through Stored and Store.
class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        DataControl::ResetSavedValues();
        DataControl::ResetTuning();
        services.prefs = &prefs;
        services.settings = &settings;
        installed.emplace(services);
        scene = std::make_unique<engine::Scene>();
    }
    // The scene goes first, so its objects are destroyed while the services are still installed.
    void TearDown() override {
        scene.reset();
        installed.reset();
    }

    DataControl* CreateData() { return scene->CreateObject("DataControl")->Add<DataControl>(); }
    std::string Stored() const { return prefs.GetString(kKey, "<none>"); }
    void Store(const std::string& text) { prefs.SetString(kKey, text); }

    static constexpr const char* kKey = "65Y5M-6XI2X-F2Q2R";
    // Percent signs part the fields and commas the list items; the first three fields are the last
    // distance, the best and the recent distances.
    static constexpr const char* kDefaultRecord =
        "0%0%0,0,0,0,0,0,0,0,0,0%0%0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0%1%1%0";

    platform::MemoryPrefsStore prefs;
    platform::Settings settings;
    PlatformServices services;
    std::optional<ScopedPlatformServices> installed;
    std::unique_ptr<engine::Scene> scene;
};
