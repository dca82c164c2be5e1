// PlayerControl: the contact handler (is this contact fatal, record the crash, smash the enemy) and the
// wreck played at the final game over.
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "engine/physics/box_collider.h"
#include "player/CameraControl.h"
#include "player/CartHazard.h"
#include "player/PlayerControl.h"
#include "player/RunStage.h"
#include "player/WagonModel.h"

namespace {

bool IsEnemy(const engine::SceneObject& object) {
    return object.name().find("BaseEnemy") != std::string::npos;
}

// "contactForce " and the shortest text that reads back as the same float ("5", "0.13333334"), written
// into the caller's buffer: the wreck's log line costs the heap nothing.
constexpr std::string_view kContactForce = "contactForce ";
constexpr std::size_t kContactLineSize = 64;  // the prefix and the longest float text, with room to spare

std::string_view ContactForceLine(char (&buffer)[kContactLineSize], float force) {
    std::memcpy(buffer, kContactForce.data(), kContactForce.size());
    auto result = std::to_chars(buffer + kContactForce.size(), buffer + kContactLineSize, force);
    return std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

}  // namespace

void PlayerControl::HandleContact(engine::SceneObject& other) {
    RunStage* stage = RunStage::current;
    const bool enemy = IsEnemy(other);
    const bool fatal = invincibleTimestack <= 0 && !(stage && stage->isBoosting) &&
                       state == PlayerBodyState::NORMAL && !(stage && stage->isCheckingGameover) && enemy;
    // A wagon slot or the juggernaut: one hazard per object.
    CartHazard* hazard = other.Get<CartHazard>();

    if (fatal) {
        lastCrashedPosition = other.node().position();
        if (hazard) {
            if (std::optional<float> velocity = hazard->CrashVelocity()) lastCrashedVelocity = *velocity;
        }
        isLastCrashedByJuggernaut = hazard && hazard->IsJuggernaut();
        if (stage) stage->CheckGameOver();
        // Set before the enemy breaks below, so the pieces of the wagon that killed the cart are framed.
        WagonModel::logBreakage = true;
    } else {
        WagonModel::logBreakage = false;
    }

    // Fatal or not, an enemy that touches the cart is smashed.
    if (enemy && hazard) hazard->SmashedByCart(node().position());
}

void PlayerControl::PlayerDeadWithLastForceAndPosition() {
    PlayerDeadAnim(lastCrashedPosition, lastCrashedVelocity);
}

void PlayerControl::PlayerDeadAnim(engine::Vec3 _contact, float _contactForce) {
    char line[kContactLineSize];
    engine::Log::Line(ContactForceLine(line, _contactForce));
    WagonModel* model = currentModelController.get();
    if (model) model->ExplodeThis(_contact, 30.0f * _contactForce);
    if (CameraControl* rig = CameraControl::_instance) {
        rig->ShakeCamera(1);
        rig->SetCameraState(CameraPhase::LOOKAT_EXPLOSION);
    }
    // A bomb cart takes its neighbours with it (its own model is skipped as the player's body).
    if (model) model->BlastAround(node().position(), 5.0f);
    state = PlayerBodyState::DEAD;
    if (debrisGuard) debrisGuard->enabled = false;
}

engine::Node* PlayerControl::GetCameraTarget() {
    if (state == PlayerBodyState::DEAD) {
        // The body piece may be gone (a bomb piece, debris timing out): then the cart's own target.
        if (engine::SceneObject* body = wagonBodyObject_.get()) return &body->node();
    }
    return cameraTarget;
}
