// Chain reaction across 20 crossing rails of cluster-bomb wagons: one wagon is broken, its bomblets break
// their neighbours and the blasts spread over every rail (hundreds of debris pieces). Reports the worst
// frame of game code plus physics over the 3 seconds that follow (thread CPU time), as a share of the 22.2 ms
// frame budget (the worst of all runs, and the median of each run's worst, which a machine shared with other
// builds disturbs less). TRUNDLO_BENCH_FRAMES=1 prints every frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/rail_yard.h"
#include "bench/thread_clock.h"
#include "data/DataControl.h"
#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "player/PlayerControl.h"
#include "rails/rail/EnemyControl.h"
#include "rails/rail/RailControl.h"
#include "rails/wagon/WagonControl.h"
#include "run/StageControl.h"

namespace {

// Each iteration builds a fresh World, breaks the first wagon of the first rail and steps the
// scene 135 times at a fixed 1/45 s. Two small systems registered on either side of the physics
// world write to one shared PhysicsClock, which the loop reads after each frame to split that
// frame's CPU time into physics and the rest. Building and tearing down the world happen with the
// benchmark's timer paused. The worst values collect across runs and become counters after the
// last one.
constexpr float kDt = 1.0f / 45;
constexpr double kBudgetMs = 1000.0 / 45;
constexpr int kRails = 20;

engine::Template ClusterWagon(const std::string& name) {
    return engine::Template(name, [](engine::SceneObject& root) {
        auto* wc = root.Add<WagonControl>();
        wc->wt = WagonType::CLUSTER_BOMB;
        wc->wagonBody = &root.node();
        const char* names[] = {"body",   "wheel_fl", "wheel_fr", "wheel_bl", "wheel_br",
                               "bomb_1", "bomb_2",   "bomb_3",   "bomb_4",   "bomb_5"};
        int i = 0;
        for (const char* n : names) {
            engine::SceneObject* c = root.CreateChild(n);
            // Integer division lays the ten parts out in three columns and up to four rows: i = 4
            // goes to (0, 0.5) and i = 9 to (-0.3, 0.9). The 0.3 cubes touch sideways and overlap
            // by 0.1 in height.
            c->node().SetLocalPosition(engine::Vec3((i % 3) * 0.3f - 0.3f, 0.3f + (i / 3) * 0.2f, 0));
            c->Add<engine::MeshRenderer>();
            c->Add<engine::BoxCollider>()->size = engine::Vec3(0.3f, 0.3f, 0.3f);
            ++i;
        }
    });
}

// Bracket the physics step: systems run their Physics hook in the order they were added.
struct PhysicsClock {
    double start = 0;
    // Holds the latest step only, so it has to be read before the next frame overwrites it.
    double lastMs = 0;
};
struct PhysicsClockStart : engine::SceneSystem {
    // Borrowed from World; both clock systems must point at the same PhysicsClock, or the stop
    // would subtract a start that was never set.
    PhysicsClock* clock;
    explicit PhysicsClockStart(PhysicsClock* c) : clock(c) {}
    void Physics(engine::Scene&) override { clock->start = bench::ThreadCpuMs(); }
};
struct PhysicsClockStop : engine::SceneSystem {
    PhysicsClock* clock;
    explicit PhysicsClockStop(PhysicsClock* c) : clock(c) {}
    void Physics(engine::Scene&) override { clock->lastMs = bench::ThreadCpuMs() - clock->start; }
};

// The clock is declared before the scene, so it is destroyed after it and the systems' pointers
// stay valid for as long as the scene lives. The stage and rail pointers belong to the scene and
// die with it.
struct World {
    PhysicsClock clock;
    engine::Scene scene;
    StageControl* stage = nullptr;
    std::vector<RailControl*> rails;

    World() {
        // The globals are reset and seeded before anything spawns, so every run starts from the
        // same random state and does not inherit the previous run's tuning.
        bench::ResetYardState(42);
        scene.AddSystem<PhysicsClockStart>(&clock);
        scene.AddSystem<engine::PhysicsWorld>();
        scene.AddSystem<PhysicsClockStop>(&clock);

        scene.Spawn(engine::Template("Data", [](engine::SceneObject& root) {
            auto* d = root.Add<DataControl>();
            // The three entries differ only in name: whichever is used, a wagon gets the same type
            // and the same ten parts.
            d->wagonModelPrefabList = {ClusterWagon("Skin0"), ClusterWagon("Skin1"), ClusterWagon("Skin2")};
        }));
        stage = bench::SpawnYardStage(scene, engine::Template("BaseEnemySlot", [](engine::SceneObject& r) {
                                          auto* col = r.Add<engine::BoxCollider>();
                                          col->enabled = false;
                                          auto* emc = r.Add<EnemyControl>();
                                          emc->col = col;
                                          emc->modelSlot = &r.CreateChild("modelSlot")->node();
                                      }));
        // The last rail lies at z = 19 * 1.5 = 28.5, so a 200 by 200 ground centred on the origin
        // reaches far beyond the whole yard.
        bench::SpawnParkedCartAndGround(scene, engine::Vec3(200, 1, 200));

        const engine::Template rail("Rail", [](engine::SceneObject& root) {
            auto* rc = root.Add<RailControl>();
            rc->railEnemySlot = &root.CreateChild("slots")->node();
            auto* right = rc->railEnemySlot->object().CreateChild("right");
            // Both ends stand well outside the wagons: with four per rail, LayYardRails puts them
            // from x = -2.25 to 2.25.
            right->node().SetLocalPosition(engine::Vec3(17, 0, 0));
            auto* left = rc->railEnemySlot->object().CreateChild("left");
            left->node().SetLocalPosition(engine::Vec3(-17, 0, 0));
            rc->railRightEnd = &right->node();
            rc->railLeftEnd = &left->node();
        });
        // This call also runs one scene frame, so the rails' start-up work is spent before the
        // first measured frame.
        rails = bench::LayYardRails(scene, rail, kRails, kDt);
    }
};

void BM_RailsChainReaction(benchmark::State& state) {
    double worstMs = 0;
    double worstPhysicsMs = 0;
    double worstGameMs = 0;  // the frame less its physics step
    std::size_t pieces = 0;
    std::size_t broken = 0;
    std::vector<double> runWorst;  // each run's worst frame: their median shrugs off one unlucky moment
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        state.ResumeTiming();
        // This wagon was laid at a corner of the yard, at x = -2.25 on the rail at z = 0, so the
        // reaction has to cross the other 19 rails. The call runs before the first t0: its cost
        // enters the benchmark's own time but no frame's figure.
        world->rails[0]->emcPool[0]->ExplodeThis(world->rails[0]->emcPool[0]->node().position());
        std::size_t peak = 0;
        double thisRunWorst = 0;
        for (int f = 0; f < 3 * 45; ++f) {
            const double t0 = bench::ThreadCpuMs();
            world->scene.Frame(kDt);
            const double ms = bench::ThreadCpuMs() - t0;
            // Checked after ms is taken, so printing does not inflate the frame's figure. The
            // variable only has to exist: a value of 0 prints too.
            if (std::getenv("TRUNDLO_BENCH_FRAMES"))
                std::fprintf(stderr, "frame %d %.3f ms physics %.3f debris %zu\n", f, ms, world->clock.lastMs,
                             world->stage->wreckageParent->childCount());
            // Tracked apart from the worst frame, and may come from another one: frames of 10 ms
            // with 8 of physics and 7 ms with 3 give a worst frame of 10 but a worst game share of
            // 4.
            worstGameMs = std::max(worstGameMs, ms - world->clock.lastMs);
            thisRunWorst = std::max(thisRunWorst, ms);
            if (ms > worstMs) {
                worstMs = ms;
                // The physics time of the slowest frame, not the slowest physics step; both values
                // must change together.
                worstPhysicsMs = world->clock.lastMs;
            }
            peak = std::max(peak, world->stage->wreckageParent->childCount());
        }
        pieces = std::max(pieces, peak);
        runWorst.push_back(thisRunWorst);
        // Cleared for each run, so the counter shows the last run, while pieces keeps the highest
        // peak of all runs. The wagons must be counted before the world is destroyed.
        broken = 0;
        for (WagonControl* w : WagonControl::wcl) broken += w->isExploded ? 1 : 0;
        state.PauseTiming();
        // Destroyed by hand while the timer is paused; left to the end of the loop body, the
        // teardown would be timed.
        world.reset();
        state.ResumeTiming();
    }
    std::sort(runWorst.begin(), runWorst.end());
    // With the five runs set below this is the third value in order; for an even count it would be
    // the upper of the middle two.
    const double medianWorst = runWorst.empty() ? 0 : runWorst[runWorst.size() / 2];
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["median_run_worst_frame_ms"] = medianWorst;
    state.counters["worst_share_of_22.2ms"] = worstMs / kBudgetMs;
    state.counters["worst_frame_physics_ms"] = worstPhysicsMs;
    state.counters["worst_game_code_ms"] = worstGameMs;
    state.counters["peak_debris"] = static_cast<double>(pieces);
    state.counters["wagons_broken"] = static_cast<double>(broken);
}
BENCHMARK(BM_RailsChainReaction)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
