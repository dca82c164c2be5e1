// Where the pieces of a smash go: six crossing rails of the game's own wagons (its skins, its wagon slots and
// rails, a ground "Plane"), the first wagon smashed, the cluster bombers among them carrying the blast on.
// Every debris piece is followed from the frame it breaks away: the frame it lands on the ground and where,
// where it lies a second later, and the frame the game removes it. The benchmark reports the frame cost and
// summary figures; TRUNDLO_BENCH_PIECES=1 prints one line per piece, so two builds can be compared piece by
// piece (same scene, same seed).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/rail_yard.h"
#include "bench/thread_clock.h"
#include "data/DataControl.h"
#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "player/PlayerControl.h"
#include "rails/debris/WreckageControl.h"
#include "rails/rail/EnemyControl.h"
#include "rails/rail/RailControl.h"
#include "rails/wagon/WagonControl.h"
#include "run/StageControl.h"
#include "scene/templates/rail_templates.h"
#include "scene/templates/wagon_models.h"

namespace {

constexpr float kDt = 1.0f / 45;
constexpr double kBudgetMs = 1000.0 / 45;
constexpr int kRails = 6;
constexpr int kFrames = 6 * 45;
constexpr int kRestFrames = 45;  // where a landed piece lies this long after landing

struct Yard {
    engine::Scene scene;
    StageControl* stage = nullptr;
    std::vector<RailControl*> rails;

    Yard() {
        bench::ResetYardState(11);
        scene.AddSystem<engine::PhysicsWorld>();
        scene.Spawn(engine::Template("Data", [](engine::SceneObject& root) {
            // Both enemy entries the cluster bomber, so its blasts carry the chain from rail to rail.
            std::vector<engine::Template> skins = scene::SkinTemplates();
            skins[1] = skins[2];
            root.Add<DataControl>()->wagonModelPrefabList = std::move(skins);
        }));
        stage = bench::SpawnYardStage(scene, scene::WagonSlotTemplate());
        bench::SpawnParkedCartAndGround(scene, engine::Vec3(120, 1, 240));
        rails = bench::LayYardRails(scene, scene::RailTemplate(), kRails, kDt);
    }
};

// One debris piece from the frame it breaks away.
struct Piece {
    const WreckageControl* control = nullptr;
    const engine::SceneObject* object = nullptr;
    int born = 0, landed = -1, removed = -1;
    engine::Vec3 start{0}, landing{0}, rest{0}, last{0};
    bool resting = false;
};

struct Followed {
    std::vector<Piece> pieces;
    std::size_t wagonsBroken = 0;
};

bool Same(const Piece& p, const engine::SceneObject* o, const WreckageControl* w) {
    return p.removed < 0 && p.object == o && p.control == w;
}

// Plays the smash and follows every piece; pieces are numbered in the order they break away.
Followed Play(double* worstMs) {
    auto yard = std::make_unique<Yard>();
    EnemyControl* first = yard->rails[0]->emcPool[0];
    first->ExplodeThis(first->node().position());
    Followed out;
    std::vector<char> seen;
    for (int f = 1; f <= kFrames; ++f) {
        const double t0 = bench::ThreadCpuMs();
        yard->scene.Frame(kDt);
        if (worstMs) *worstMs = std::max(*worstMs, bench::ThreadCpuMs() - t0);
        seen.assign(out.pieces.size(), 0);
        engine::Node& wreckage = *yard->stage->wreckageParent;
        for (std::size_t c = 0; c < wreckage.childCount(); ++c) {
            engine::SceneObject& o = wreckage.child(c)->object();
            const auto* w = o.Get<WreckageControl>();
            if (!w) continue;
            std::size_t k = 0;
            while (k < out.pieces.size() && !Same(out.pieces[k], &o, w)) ++k;
            if (k == out.pieces.size()) {
                Piece p;
                p.control = w;
                p.object = &o;
                p.born = f;
                p.start = o.node().position();
                out.pieces.push_back(p);
                seen.push_back(0);
            }
            Piece& p = out.pieces[k];
            seen[k] = 1;
            p.last = o.node().position();
            if (p.landed < 0 && w->animStartTime == 0) {
                p.landed = f;
                p.landing = p.last;
            }
            if (p.landed >= 0 && f - p.landed == kRestFrames) {
                p.rest = p.last;
                p.resting = true;
            }
        }
        for (std::size_t k = 0; k < out.pieces.size(); ++k)
            if (!seen[k] && out.pieces[k].removed < 0) out.pieces[k].removed = f;
    }
    for (WagonControl* w : WagonControl::wcl) out.wagonsBroken += w->isExploded ? 1 : 0;
    return out;
}

void Print(const Followed& run) {
    std::printf("piece born removed landed landing_x landing_y landing_z rest_x rest_y rest_z\n");
    for (std::size_t k = 0; k < run.pieces.size(); ++k) {
        const Piece& p = run.pieces[k];
        std::printf("%zu %d %d %d %.4f %.4f %.4f", k, p.born, p.removed, p.landed, p.landing.x, p.landing.y,
                    p.landing.z);
        if (p.resting)
            std::printf(" %.4f %.4f %.4f\n", p.rest.x, p.rest.y, p.rest.z);
        else
            std::printf(" - - -\n");
    }
    std::printf("wagons broken %zu\n", run.wagonsBroken);
}

void BM_SmashLandings(benchmark::State& state) {
    double worstMs = 0;
    Followed run;
    for (auto _ : state) run = Play(&worstMs);
    if (std::getenv("TRUNDLO_BENCH_PIECES")) Print(run);
    double landed = 0, landingFrame = 0, lifetime = 0;
    for (const Piece& p : run.pieces) {
        if (p.landed >= 0) {
            ++landed;
            landingFrame += p.landed - p.born;
        }
        if (p.removed >= 0) lifetime += p.removed - p.born;
    }
    const double n = static_cast<double>(run.pieces.size());
    state.counters["pieces"] = n;
    state.counters["landed"] = landed;
    state.counters["frames_to_land"] = landed > 0 ? landingFrame / landed : 0;
    state.counters["frames_to_removal"] = n > 0 ? lifetime / n : 0;
    state.counters["wagons_broken"] = static_cast<double>(run.wagonsBroken);
    state.counters["worst_share_of_22.2ms"] = worstMs / kBudgetMs;
}
BENCHMARK(BM_SmashLandings)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
