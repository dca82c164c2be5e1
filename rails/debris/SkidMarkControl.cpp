// SkidMarkControl: lays a mark under the cart and slides every live mark away with the ground.
#include "rails/debris/SkidMarkControl.h"

#include "player/PlayerControl.h"
#include "player/RunStage.h"

void SkidMarkControl::Awake() {
    _instance = this;
}

void SkidMarkControl::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void SkidMarkControl::Update() {
    UpdateSkidMarks();
}

void SkidMarkControl::UpdateSkidMarks() {
    const engine::Vec3 step(0, 0, -engine::Time::deltaTime() * RunStage::PLAYER_SPEED * RunStage::GAME_SPEED);
    const auto& marks = node().children();
    for (std::size_t i = marks.size(); i-- > 0;) marks[i]->SetLocalPosition(marks[i]->localPosition() + step);
}

void SkidMarkControl::AddSkidMark() {
    scene().Spawn(skidMarkPrefab, &node());
    // The whole layer follows the cart, so the new mark lands under it and the old ones keep their spacing.
    PlayerControl* player = PlayerControl::_instance;
    if (player && player->playerModelSlot) node().SetPosition(player->playerModelSlot->position());
}

void SkidMarkControl::FlushSkidMarks() {
    const auto& marks = node().children();
    for (std::size_t i = marks.size(); i-- > 0;) engine::Destroy(&marks[i]->object());
}
