// Telemetry lines are JSON whatever the game's state: a number that is not finite is written as null.
#include <cstdio>
#include <limits>

#include "app/telemetry.h"
#include "engine/physics/rigidbody.h"
#include "rails/debris/WreckageControl.h"
#include "rails/rail/RailControl.h"
#include "tests/app/game_fixture.h"
#include "tests/app/json_line.h"

namespace {

using game_test::GameTest;

class TelemetryJsonTest : public GameTest {};

TEST_F(TelemetryJsonTest, EveryLineOfARunWithNonFiniteValuesParses) {
    app::Options options = BaseOptions();
    options.telemetry = (dir.Path() / "run.jsonl").string();
    // From the moment the run starts, three fields the telemetry shows are not finite at every line.
    app::HeadlessDriver::FrameHooks hooks;
    hooks.after = [] {
        StageControl* stage = StageControl::_instance;
        if (!stage || stage->state != GameState::GAME) return;
        stage->juggernautAppearStack = std::numeric_limits<float>::infinity();
        stage->CURRENT_RAIL_APPEAR_RATE = -std::numeric_limits<float>::infinity();
        stage->feverStack = std::numeric_limits<float>::quiet_NaN();
    };
    int code = -1;
    auto session = RunScriptLive("wait 3\ntap TapToStart\nwait 1\n", options, code, hooks);
    ASSERT_EQ(code, 0);

    const auto lines = game_test::ReadTelemetry(options.telemetry);
    ASSERT_GT(lines.size(), 150u);
    int poked = 0;
    for (const auto& line : lines) {
        json_line::Reader reader(line.json);
        std::string why;
        ASSERT_TRUE(reader.Valid(&why)) << why;
        if (line.Get("state") != "GAME") {
            EXPECT_TRUE(reader.nulls().empty()) << line.json;
            continue;
        }
        ++poked;
        EXPECT_EQ(reader.nulls(), (std::vector<std::string>{"feverStack", "CURRENT_RAIL_APPEAR_RATE",
                                                            "juggernautAppearStack"}));
    }
    EXPECT_GT(poked, 30);
}

// Numbers keep the text printf's %.6g gives them (replays and tools compare lines byte for byte), a value
// that holds keeps its text and one that moves (even only its sign) gets new text, and a second collection
// rewrites every field in place.
TEST(TelemetryNumbers, WrittenAsPrintfSixSignificantDigits) {
    const float kept = StageControl::GAME_SPEED;
    engine::Scene scene;
    app::Telemetry telemetry;
    for (float v : {0.0f,     -0.0f,   -0.0f,     0.0f,      1.0f,       -7.0f,         0.1f,  0.1f,
                    1.0f / 3, -2.5f,   123456.0f, 999999.0f, -999999.0f, 1e6f,          -1e6f, 1234567.0f,
                    1e-5f,    0.0001f, 3e38f,     -1.5e-30f, 999999.5f,  0.00012345678f}) {
        StageControl::GAME_SPEED = v;
        telemetry.Collect(scene);
        char want[48];
        std::snprintf(want, sizeof want, "%.6g", static_cast<double>(v));
        const std::string* got = telemetry.Find("GAME_SPEED");
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(*got, want) << v;
        EXPECT_NE(telemetry.ToJsonLine().find(std::string("\"GAME_SPEED\":") + want + ","),
                  std::string::npos);
    }
    const std::size_t fields = telemetry.fields().size();
    telemetry.Collect(scene);
    EXPECT_EQ(telemetry.fields().size(), fields);
    StageControl::GAME_SPEED = kept;
}

// The counts of rails and debris follow every change of what hangs under their parents, also between two
// frames (the counts are kept while a subtree holds still).
TEST(TelemetryCounts, FollowWhatTheStageHolds) {
    engine::Scene scene;
    StageControl* stage = nullptr;
    scene.Spawn(engine::Template("Stage", [&stage](engine::SceneObject& root) {
        stage = root.Add<StageControl>();
        stage->enabled = false;
        stage->railParent = &root.CreateChild("railParent")->node();
        stage->wreckageParent = &root.CreateChild("wreckage")->node();
    }));
    ASSERT_EQ(StageControl::_instance, stage);
    app::Telemetry telemetry;
    auto counts = [&] {
        telemetry.Collect(scene);
        return *telemetry.Find("rails") + "/" + *telemetry.Find("debris");
    };
    auto railUnder = [&](const char* name) {
        engine::SceneObject* o = scene.CreateObject(name, stage->railParent);
        return o->Add<RailControl>();
    };
    EXPECT_EQ(counts(), "0/0");
    RailControl* first = railUnder("a");
    railUnder("b");
    RailControl* third = railUnder("c");
    EXPECT_EQ(counts(), "3/0");
    EXPECT_EQ(counts(), "3/0") << "nothing changed";
    engine::SceneObject* plain = scene.CreateObject("plain", stage->railParent);
    EXPECT_EQ(counts(), "3/0") << "a child without a rail";
    plain->Add<RailControl>();
    EXPECT_EQ(counts(), "4/0") << "a rail added to a child already there";
    engine::Destroy(&first->sceneObject());
    EXPECT_EQ(counts(), "3/0") << "doomed, not yet removed";
    engine::Destroy(third);
    EXPECT_EQ(counts(), "2/0") << "its rail component doomed";
    scene.Frame(1.0f / 45);
    EXPECT_EQ(counts(), "2/0") << "after the removal";
    plain->node().SetParent(nullptr);
    EXPECT_EQ(counts(), "1/0") << "moved out";
    engine::SceneObject* piece = scene.CreateObject("piece", stage->wreckageParent);
    piece->Add<engine::Rigidbody>();
    piece->Add<WreckageControl>();
    EXPECT_EQ(counts(), "1/1");
}

TEST(JsonLineReader, RefusesWhatIsNotJson) {
    for (const char* bad : {"{\"a\":nan}", "{\"a\":-nan}", "{\"a\":inf}", "{\"a\":1,}", "{\"a\":01}",
                            "{\"a\":1.}", "{\"a\":\"x}", "{\"a\":1} x", "{a:1}"}) {
        EXPECT_FALSE(json_line::Reader(bad).Valid()) << bad;
    }
    json_line::Reader good("{\"a\":-1.5e3,\"b\":[\"x\",null],\"c\":null,\"d\":{\"e\":null},\"f\":true}");
    EXPECT_TRUE(good.Valid());
    EXPECT_EQ(good.nulls(), (std::vector<std::string>{"c"})) << "only top-level members are listed";
}

}  // namespace
