// The stage object the run and screen tests share: the run controller's nodes, one track piece with a
// mesh (the belt copies it), rails that hang themselves under the rail parent, and empty juggernaut and
// coin templates.
#pragma once
#include <memory>

#include "engine/core/core.h"
#include "engine/gfx/mesh_renderer.h"
#include "run/StageControl.h"

namespace runtest {

// Hangs itself under the stage's rail parent, as a crossing rail does.
class FixtureRail : public engine::Behaviour {
public:
    void Awake() override {
        if (StageControl::_instance && StageControl::_instance->railParent)
            node().SetParent(StageControl::_instance->railParent, false);
    }
};

inline engine::Template FixtureStageTemplate() {
    return engine::Template("Stage", [](engine::SceneObject& root) {
        auto* rails = root.CreateChild("RailParent");
        auto* starts = root.CreateChild("StageStarts");
        auto* ends = root.CreateChild("StageEnds");
        auto* wreckage = root.CreateChild("Wreckage");
        auto* belt = root.CreateChild("RailForPlayer");
        auto* piece = belt->CreateChild("TrackPiece");
        auto* sleeper = piece->CreateChild("Sleeper")->Add<engine::MeshRenderer>();
        sleeper->mesh = engine::Meshes::Box();
        sleeper->SetMaterial(std::make_shared<engine::Material>());
        starts->node().SetLocalPosition(engine::Vec3(0, 0, 60));
        ends->node().SetLocalPosition(engine::Vec3(0, 0, -20));
        auto* sc = root.Add<StageControl>();
        sc->railParent = &rails->node();
        sc->stageStarts = &starts->node();
        sc->stageEnds = &ends->node();
        sc->wreckageParent = &wreckage->node();
        sc->railForPlayerParent = &belt->node();
        sc->playerRailRoad.push_back(&piece->node());
        sc->railPrefab = engine::Template("Rail", [](engine::SceneObject& r) { r.Add<FixtureRail>(); });
        sc->juggernaut = engine::Template("Juggernaut", [](engine::SceneObject&) {});
        sc->coinPrefab = engine::Template("Coin", [](engine::SceneObject&) {});
    });
}

}  // namespace runtest
