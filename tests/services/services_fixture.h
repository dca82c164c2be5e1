// Shared fixture for SocialControl: scriptable adverts and game services, local analytics, attribution and
// social over memory tables, installed for the test; a scene with a frozen-in-place run controller whose
// state the test sets.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/core.h"
#include "run/StageControl.h"
#include "services/SocialControl.h"
#include "tests/support/test_services.h"

class ServicesFixture : public ::testing::Test, protected TestServices {
protected:
    static constexpr float kFrame = 1.0f / 45.0f;

    void SetUp() override {
        engine::Time::Reset();
        engine::DispatchQueue::Main().Clear();
        SocialControl::isRewardedVideoAvailable = false;
        settings.attribution_android_package = "com.example.trundlo";
        settings.attribution_dev_key = platform::Secret("dev-key-123");
        Install();
        scene = std::make_unique<engine::Scene>();
        // The run controller only answers "on the title?" here; it never updates.
        stage = scene->CreateObject("Stage")->Add<StageControl>();
        stage->enabled = false;
    }
    void TearDown() override {
        scene.reset();
        installed.reset();
        engine::DispatchQueue::Main().Clear();
        engine::Time::SetTimeScale(1);
    }

    SocialControl* CreateSocial() {
        control = scene->CreateObject("SocialControl")->Add<SocialControl>();
        return control;
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) scene->Frame(kFrame);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 45.0f + 0.5f)); }
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : ads.Calls()) n += c == call;
        return n;
    }

    std::unique_ptr<engine::Scene> scene;
    StageControl* stage = nullptr;
    SocialControl* control = nullptr;
};
