// A whole game in the test process: a fresh data folder, launch-time values for every process-wide
// static, and helpers that run the headless driver on a script and read its telemetry back.
#pragma once
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/headless_driver.h"
#include "app/session.h"
#include "data/DataControl.h"
#include "engine/core/core.h"
#include "run/StageControl.h"
#include "tests/platform/temp_dir.h"

namespace game_test {

// One telemetry line, with a field reader (the lines are flat JSON objects the driver writes).
struct TelemetryLine {
    std::string json;
    std::string Get(const std::string& field) const {
        const std::string key = "\"" + field + "\":";
        const auto at = json.find(key);
        if (at == std::string::npos) return "";
        auto start = at + key.size();
        if (json[start] == '[') return json.substr(start, json.find(']', start) - start + 1);
        if (json[start] == '"') return json.substr(start + 1, json.find('"', start + 1) - start - 1);
        const auto end = json.find_first_of(",}", start);
        return json.substr(start, end - start);
    }
    double Num(const std::string& field) const { return std::stod(Get(field)); }
};

inline std::vector<TelemetryLine> ReadTelemetry(const std::filesystem::path& file) {
    std::vector<TelemetryLine> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back({line});
    return out;
}

inline void ResetProcessState() {
    DataControl::ResetTuning();
    DataControl::ResetSavedValues();
    StageControl::GAME_SPEED = 1;
    StageControl::PLAYER_SPEED = 5;
    StageControl::currentPlayerRailSpeed = engine::Vec3(0);
    engine::Time::Reset();
    engine::Random::Seed(1);
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProcessState(); }
    void TearDown() override { ResetProcessState(); }

    app::Options BaseOptions() {
        app::Options o;
        o.headless = true;
        o.seed = 7;
        o.dataDir = dir.Path().string();
        return o;
    }
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        const auto path = dir.Path() / name;
        std::ofstream(path) << text;
        return path;
    }
    // Runs a script through the real driver; returns its exit code.
    int RunScript(const std::string& script, app::Options options, std::string* telemetryPath = nullptr) {
        options.script = Write("script.txt", script).string();
        if (options.telemetry.empty()) options.telemetry = (dir.Path() / "telemetry.jsonl").string();
        if (telemetryPath) *telemetryPath = options.telemetry;
        std::string error;
        auto session = app::Session::Create(options, 540, 960, error);
        EXPECT_TRUE(session) << error;
        if (!session) return -1;
        app::HeadlessDriver driver(*session, options);
        return driver.Run();
    }

    // As RunScript, but the session outlives the run so that a test can look at the game it left.
    std::unique_ptr<app::Session> RunScriptLive(const std::string& script, app::Options options, int& code,
                                                app::HeadlessDriver::FrameHooks hooks = {}) {
        options.script = Write("script.txt", script).string();
        std::string error;
        auto session = app::Session::Create(options, 540, 960, error);
        EXPECT_TRUE(session) << error;
        code = -1;
        if (!session) return session;
        app::HeadlessDriver driver(*session, options, std::move(hooks));
        code = driver.Run();
        return session;
    }

    platform_test::TempDir dir;
};

}  // namespace game_test
