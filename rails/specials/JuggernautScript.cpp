// JuggernautScript: the chaser's start behind the cart, its closing at its own speed relative to the
// ground, its one radius-7 blast and its removal.
#include "rails/specials/JuggernautScript.h"

#include "data/DataControl.h"
#include "data/TuningLimits.h"
#include "player/PlayerControl.h"
#include "player/RunStage.h"
#include "rails/wagon/WagonControl.h"

void JuggernautScript::Awake() {
    _jugg = this;
    if (RunStage* stage = RunStage::current) {
        node().SetParent(&stage->node(), false);
        if (stage->stageEnds) node().SetPosition(stage->stageEnds->position() + engine::Vec3(0, 0, 12));
    }
}

void JuggernautScript::Update() {
    const float closing = RunStage::PLAYER_SPEED - tuning_limits::SignedSpeed(DataControl::JUGGERNAUT_SPEED);
    node().SetLocalPosition(node().localPosition() +
                            engine::Vec3(0, 0, -engine::Time::deltaTime() * closing * RunStage::GAME_SPEED));

    const float z = node().position().z;
    PlayerControl* player = PlayerControl::_instance;
    if (player && z >= player->node().position().z) Explode();

    RunStage* stage = RunStage::current;
    WagonControl* body = _body.get();
    const bool pastEnd = stage && stage->stageEnds && z <= stage->stageEnds->position().z + 1;
    // The body reads empty once it is removed at the end of its frame: a BOMB body blown up by this
    // juggernaut's own blast takes it along on the next frame.
    if (pastEnd || !body) engine::Destroy(&sceneObject());
}

void JuggernautScript::Explode() {
    if (exploded) return;
    exploded = true;
    WagonControl::CheckRadiusAndExplode(node().position(), kBlastRadius);
}

void JuggernautScript::Remove() {
    engine::Destroy(&sceneObject());
}
