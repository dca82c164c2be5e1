// destroyMe: the effect object's registry, its scroll with the ground, its lifetime and the end-of-run
// flush of every live one.
#include "rails/debris/destroyMe.h"

#include <algorithm>

#include "player/PlayerControl.h"
#include "player/RunStage.h"

void destroyMe::Awake() {
    dml.push_back(this);
}

void destroyMe::OnDestroy() {
    auto it = std::find(dml.begin(), dml.end(), this);
    if (it != dml.end()) dml.erase(it);
}

void destroyMe::Update() {
    // Without a cart there is no run to scroll with: the effect neither moves nor ages.
    if (!PlayerControl::_instance) return;
    const float dt = engine::Time::deltaTime();
    node().SetPosition(node().position() +
                       engine::Vec3(0, 0, -dt * RunStage::GAME_SPEED * RunStage::PLAYER_SPEED));
    timer += dt;
    if (timer >= deathtimer) engine::Destroy(&sceneObject());
}

void destroyMe::Destroy() {
    engine::Destroy(&sceneObject());
}

void destroyMe::FlushAllDMs() {
    // Entries leave dml only when their objects are removed at the end of the frame, so the list holds
    // still during the pass.
    for (std::size_t i = dml.size(); i-- > 0;) dml[i]->Destroy();
}
