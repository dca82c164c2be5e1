// StageControl: the player's track, a fixed belt of identical pieces that scrolls toward -z at the cart's
// speed in every state; a piece that falls behind the back edge jumps to the front.
#include <cmath>

#include "run/StageControl.h"

namespace {
constexpr int kTrackCopies = 14;
constexpr float kTrackFrontZ = 50.0f;
}  // namespace

void StageControl::SetUpPlayerRailRoad() {
    if (playerRailRoad.empty() || !playerRailRoad[0]) return;
    engine::Node* first = playerRailRoad[0];
    playerRailRoad.reserve(playerRailRoad.size() + kTrackCopies);
    for (int n = -1; n >= -kTrackCopies; --n) {
        // A copy placed where the first piece is, then hung under the belt keeping those values as local.
        engine::SceneObject* copy = scene().Instantiate(first->object());
        if (!copy) continue;
        copy->node().SetParent(railForPlayerParent, false);
        playerRailRoad.push_back(&copy->node());
        copy->node().SetLocalPosition(first->localPosition() +
                                      engine::Vec3(0, 0, static_cast<float>(n) * railRoadLength));
    }
}

void StageControl::UpdatePlayerRailRoad() {
    const float count = static_cast<float>(playerRailRoad.size());
    const float backEdge = kTrackFrontZ - count * railRoadLength;
    prrdiv.z = -(PLAYER_SPEED * GAME_SPEED * engine::Time::deltaTime());
    // A piece that took a non-finite step would never come back to the belt: such a frame moves nothing.
    if (!std::isfinite(prrdiv.z)) prrdiv.z = 0;
    for (engine::Node* piece : playerRailRoad) {
        engine::Vec3 p = piece->localPosition() + prrdiv;
        if (p.z <= backEdge) p = engine::Vec3(0, 0, (p.z + kTrackFrontZ) - backEdge);
        piece->SetLocalPosition(p);
    }
}
