// WagonControl: the registry, the single and radius explosions and the break-up of a model into debris
// pieces (rigid body and debris behaviour, camera cloud, wheel spin, bomb and coin pieces, throws).
#include "rails/wagon/WagonControl.h"

#include <algorithm>
#include <string>

#include "engine/physics/rigidbody.h"
#include "player/CameraControl.h"
#include "player/PlayerControl.h"
#include "player/RunStage.h"
#include "rails/debris/WreckageControl.h"
#include "rails/specials/BombControl.h"
#include "rails/specials/CoinControl.h"

namespace {

bool NameHas(const engine::SceneObject& o, const char* part) {
    return o.name().find(part) != std::string::npos;
}

}  // namespace

// Returned by value: the token holds no state, and a routine's awaiter must not refer into a run controller
// that may go away while it waits.
engine::WaitEndOfFrame WagonControl::EndOfFrameToken() {
    RunStage* stage = RunStage::current;
    return stage ? stage->wfeInstance : engine::WaitEndOfFrame{};
}

void WagonControl::Awake() {
    wcl.push_back(this);
}

void WagonControl::OnDestroy() {
    auto it = std::find(wcl.begin(), wcl.end(), this);
    if (it != wcl.end()) wcl.erase(it);
}

void WagonControl::ExplodeThis(engine::Vec3 _contactSpot, float _contactForce) {
    if (isExploded) return;
    isExploded = true;
    ActivateRidgedBody(_contactSpot, _contactForce);
}

void WagonControl::CheckRadiusAndExplode(engine::Vec3 _pos, float _radius) {
    // From the last registered to the first. A break-up registers nothing, but a spawned effect template
    // could; the bound is read again at every step.
    for (std::size_t i = wcl.size(); i-- > 0;) {
        if (i >= wcl.size()) continue;
        WagonControl* m = wcl[i];
        if (m->isPlayerBody || m->isExploded) continue;
        if (glm::distance(_pos, m->node().position()) < _radius) {
            m->isExploded = true;
            m->ActivateRidgedBody(_pos, 0);
        }
    }
}

void WagonControl::BlastAround(engine::Vec3 _pos, float _radius) {
    if (wt == WagonType::BOMB) CheckRadiusAndExplode(_pos, _radius);
}

void WagonControl::ActivateRidgedBody(engine::Vec3 _contactSpot, float /*_contactForce*/) {
    RunStage* stage = RunStage::current;
    PlayerControl* player = PlayerControl::_instance;
    const float ps = RunStage::PLAYER_SPEED;
    engine::Node* wreckage = stage ? stage->wreckageParent : nullptr;
    if (onBreakUp) {
        auto told = std::move(onBreakUp);  // once, and free to replace itself
        onBreakUp = nullptr;
        told();
    }
    onAnyBreakUp.Invoke(*this);

    // Last child first: each piece leaves the model at the end of its turn, so none is skipped.
    for (std::size_t i = node().childCount(); i-- > 0;) {
        engine::Node* pn = node().child(i);
        engine::SceneObject& piece = pn->object();

        auto* rb = piece.Add<engine::Rigidbody>();
        piece.Add<WreckageControl>();  // takes the body just added

        if (logBreakage && CameraControl::_instance) CameraControl::_instance->camCloudList.push_back(&piece);

        rb->constraints = engine::kConstraintNone;

        if (NameHas(piece, "wheel")) {
            const float spin = pn->localEulerAngles().y == 0.0f ? ps : -ps;
            rb->angularVelocity = engine::Vec3(spin, 0, 0);
        }

        if (NameHas(piece, "bomb")) {
            if (wt == WagonType::BOMB) {
                engine::Destroy(&piece);  // at the end of the frame; the steps below still run on it
            } else if (wt == WagonType::CLUSTER_BOMB) {
                piece.Add<BombControl>();
                rb->mass = 0.3f;
            }
        }

        rb->interpolation = engine::RigidbodyInterpolation::Interpolate;
        rb->useGravity = true;
        rb->isKinematic = false;

        const float u = engine::Random::Range(-3.0f, 3.0f);

        if (isPlayerBody) rb->velocity = engine::Vec3(0, 0, ps * engine::Random::Range(0.3f, 1.0f));

        const engine::Vec3 e = (pn->position() - _contactSpot) * 2.0f;

        if (wt == WagonType::COIN) {
            if (NameHas(piece, "coin")) {
                rb->mass = 1;
                piece.Add<CoinControl>();
            }
            const float x = engine::Random::Range(-0.4f * ps, 0.4f * ps);
            const float y = engine::Random::Range(1.0f, 3.0f);
            const float z = engine::Random::Range(0.4f * ps, 0.5f * ps);
            rb->AddForce(engine::Vec3(x, y, z), engine::ForceMode::Impulse);
        } else {
            if (player && player->isInvincible) rb->velocity = engine::Vec3(0, 0, u * ps);
            // Computed in world space and applied in the piece's own axes, without conversion: the throw
            // tumbles with the piece's own orientation, which is the look the wrecks were tuned with.
            rb->AddRelativeForce(e, engine::ForceMode::Impulse);
            if (isPlayerBody && player && player->isLastCrashedByJuggernaut) {
                const float up = engine::Random::Range(1.0f, 3.0f);
                rb->AddForce(engine::Vec3(u, up, u) * 50.0f, engine::ForceMode::Force);
            }
        }

        pn->SetParent(wreckage, true);
    }

    if (wt == WagonType::BOMB) {
        if (stage) scene().Spawn(stage->largeExplosionPrefab, node().position(), engine::QuatIdentity());
        engine::Destroy(&sceneObject());
    }
}

engine::Routine WagonControl::DelayAddForce(engine::SceneObject* _rig, engine::Vec3 _tpos) {
    engine::Ref<engine::SceneObject> rig = _rig;
    co_await EndOfFrameToken();
    if (engine::SceneObject* o = rig.get()) {
        if (auto* rb = o->Get<engine::Rigidbody>()) rb->AddRelativeForce(_tpos, engine::ForceMode::Impulse);
    }
}
