// Cost and heap traffic of the screens in steady play: a HUD frame during boost (gauge flicker, score
// label, back-key and pause-request checks), a frame of the continue offer's countdown and one of the
// game-over card. Global operator
// new is replaced here to count allocations inside the measured frames.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "data/DataControl.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "run/StageControl.h"
#include "scene/screens/popup_templates.h"
#include "services/SocialControl.h"
#include "ui/hud/UIControl.h"
#include "ui/popups/UI_GameRetryPopup.h"

#include "bench/allocation_counter.h"

namespace {

constexpr float kFrame = 1.0f / 45.0f;

engine::UIImage* Image(engine::SceneObject& parent, const char* name) {
    auto* o = parent.CreateChild(name);
    o->Add<engine::UIRect>();
    return o->Add<engine::UIImage>();
}

UIControl* BuildHud(engine::Scene& scene) {
    auto* root = scene.CreateObject("HUD");
    root->Add<engine::UIRect>();
    auto* hud = root->Add<UIControl>();
    hud->score = root->CreateChild("Score")->Add<engine::UIText>();
    hud->feverGauge = Image(*root, "Gauge");
    hud->feverGaugeWhite = Image(*root, "GaugeWhite");
    hud->ingameMidPopup = &root->CreateChild("Mid")->node();
    hud->retryPrefab = engine::Template("RetryPopup", [](engine::SceneObject& r) {
        r.Add<engine::UIRect>();
        auto* p = r.Add<UI_GameRetryPopup>();
        p->bg = Image(r, "Bg");
        auto* frame = r.CreateChild("GaugeFrame");
        p->gaugeFrame = frame->Add<engine::UIRect>();
        p->gauge = Image(*frame, "Gauge");
        p->baseMenus.push_back(Image(*frame, "Watch"));
        auto* over = r.CreateChild("GameOver");
        p->gameoverbutton = over->Add<engine::UIRect>();
        auto* no = r.CreateChild("NoThanks");
        p->nothanksbutton = no->Add<engine::UIRect>();
        auto* start = r.CreateChild("Start");
        p->startButton = start->Add<engine::UIRect>();
    });
    return hud;
}

void Report(benchmark::State& state, long long allocations) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    // Share of the 45 fps frame budget (22.2 ms) one frame takes.
    state.counters["budget_share"] =
        benchmark::Counter(frames * (1.0 / 45.0), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Frames of a freshly spawned popup, spawned again (untimed) every `framesPerPopup` frames.
template <class Respawn>
void MeasurePopupFrames(benchmark::State& state, engine::Scene& scene, int framesPerPopup, Respawn& respawn) {
    respawn();
    long long allocations = 0;
    int counted = 0;
    for (auto _ : state) {
        if (counted == framesPerPopup) {
            state.PauseTiming();
            respawn();
            counted = 0;
            state.ResumeTiming();
        }
        const long long before = g_allocations.load();
        engine::Input::BeginFrame();
        scene.Frame(kFrame);
        allocations += g_allocations.load() - before;
        ++counted;
    }
    Report(state, allocations);
}

// A whole engine frame of a scene holding only the HUD, with the HUD's boost-frame calls of the run update.
void BM_HudBoostFrame(benchmark::State& state) {
    engine::Time::Reset();
    engine::Random::Seed(1);
    engine::Input::Reset();
    engine::Scene scene;
    scene.AddSystem<engine::UICanvas>();
    UIControl* hud = BuildHud(scene);
    int score = 0;
    auto step = [&] {
        engine::Input::BeginFrame();
        hud->RefreshBoostGaugeColor();
        hud->SetPlayerScore(++score);
        scene.Frame(kFrame);
    };
    for (int i = 0; i < 10; ++i) step();
    const long long before = g_allocations.load();
    for (auto _ : state) step();
    Report(state, g_allocations.load() - before);
}
BENCHMARK(BM_HudBoostFrame)->Iterations(20000)->Unit(benchmark::kNanosecond);

// A frame of the continue offer counting down on real time (time scale 0, as after a crash).
void BM_ContinueOfferCountdownFrame(benchmark::State& state) {
    engine::Time::Reset();
    engine::Input::Reset();
    DataControl::REWARD_VIDEO_USED = false;
    SocialControl::isRewardedVideoAvailable = true;
    engine::Scene scene;
    scene.AddSystem<engine::UICanvas>();
    UIControl* hud = BuildHud(scene);
    engine::Time::SetTimeScale(0);
    auto respawn = [&] {
        DataControl::REWARD_VIDEO_USED = false;
        for (engine::Node* c : hud->ingameMidPopup->children()) engine::Destroy(&c->object());
        hud->ShowVideoChance();
        for (int i = 0; i < 20; ++i) scene.Frame(kFrame);  // past the drop-in: counting
    };
    MeasurePopupFrames(state, scene, 150, respawn);  // 150 frames of counting, well inside the 4 s
    SocialControl::isRewardedVideoAvailable = false;
    engine::Time::SetTimeScale(1);
}
BENCHMARK(BM_ContinueOfferCountdownFrame)->Iterations(3000)->Unit(benchmark::kNanosecond);

// A frame of the game-over card as the game builds it: the distance counting up, then the new-record badge
// pulsing (time scale 0.1, as after the final game over). A fresh card every 90 frames covers both.
void BM_GameOverCardFrame(benchmark::State& state) {
    engine::Time::Reset();
    engine::Input::Reset();
    SocialControl::isRewardedVideoAvailable = false;  // no offer: the card comes at once
    DataControl::RECORD_LAST = 4321;
    engine::Scene scene;
    scene.AddSystem<engine::UICanvas>();
    UIControl* hud = BuildHud(scene);
    hud->retryPrefab = scene::ui::RetryPopupTemplate();
    engine::Time::SetTimeScale(0.1f);
    auto respawn = [&] {
        for (engine::Node* c : hud->ingameMidPopup->children()) engine::Destroy(&c->object());
        hud->ShowVideoChance();
        scene.Frame(kFrame);
    };
    MeasurePopupFrames(state, scene, 90, respawn);
    DataControl::RECORD_LAST = 0;
    engine::Time::SetTimeScale(1);
}
BENCHMARK(BM_GameOverCardFrame)->Iterations(3000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
