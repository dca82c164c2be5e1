// Telemetry collection from the game's singletons and registries.
#include "app/telemetry.h"

#include <charconv>
#include <cmath>

#include "data/DataControl.h"
#include "engine/core/core.h"
#include "engine/gfx/camera.h"
#include "player/CameraControl.h"
#include "player/PlayerControl.h"
#include "rails/debris/WreckageControl.h"
#include "rails/debris/destroyMe.h"
#include "rails/rail/RailControl.h"
#include "rails/specials/CoinControl.h"
#include "rails/specials/JuggernautScript.h"
#include "rails/wagon/WagonControl.h"
#include "run/StageControl.h"
#include "ui/hud/UIControl.h"
#include "ui/popups/UI_GameOverPopup.h"
#include "ui/popups/UI_GameRetryPopup.h"
#include "ui/popups/UI_moreGamesPopup.h"
#include "ui/popups/UI_pauseGamePopup.h"
#include "ui/popups/UI_quitGamePopup.h"

namespace app {
namespace {

// JSON has no NaN or infinity: such a value is written as null, so every line stays valid JSON.
// Six significant digits, as printf's %.6g writes them, without going through printf's machinery.
std::string Num(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}
std::string Bool(bool b) {
    return b ? "true" : "false";
}

const char* StateName(GameState s) {
    switch (s) {
        case GameState::GAME:
            return "GAME";
        case GameState::WAIT:
            return "WAIT";
        case GameState::MENU:
            return "MENU";
    }
    return "?";
}

// Counts components of type T in a subtree.
template <class T>
int CountUnder(engine::Node* node) {
    if (!node) return 0;
    int n = 0;
    for (engine::Node* c : node->children()) {
        if (c->object().isDestroyed()) continue;
        if (c->object().Get<T>()) ++n;
    }
    return n;
}

template <class T>
void NamePopups(engine::SceneObject& object, const char* name, std::vector<std::string>& out) {
    if (object.Get<T>()) out.emplace_back(name);
}

void CollectPopups(engine::Node& node, std::vector<std::string>& out) {
    for (engine::Node* c : node.children()) {
        engine::SceneObject& o = c->object();
        if (o.isDestroyed()) continue;
        NamePopups<UI_GameRetryPopup>(o, "UI_GameRetryPopup", out);
        NamePopups<UI_GameOverPopup>(o, "UI_GameOverPopup", out);
        NamePopups<UI_pauseGamePopup>(o, "UI_pauseGamePopup", out);
        NamePopups<UI_quitGamePopup>(o, "UI_quitGamePopup", out);
        NamePopups<UI_moreGamesPopup>(o, "UI_moreGamesPopup", out);
        CollectPopups(*c, out);
    }
}

}  // namespace

void Telemetry::RefreshPopups() {
    const engine::Node* root = UIControl::_instance ? &UIControl::_instance->node() : nullptr;
    const std::uint64_t version = root ? root->structureVersion() : 0;
    if (root == popupRoot_ && version == popupVersion_) return;
    popupRoot_ = root;
    popupVersion_ = version;
    popups_.clear();
    if (UIControl::_instance) CollectPopups(UIControl::_instance->node(), popups_);
}

// The same fields in the same order every frame: each one's strings are reused in place.
void Telemetry::Put(const char* name, std::string value, bool quoted, bool isList) {
    if (count_ == fields_.size()) {
        fields_.emplace_back();
        names_.push_back(nullptr);
    }
    TelemetryField& f = fields_[count_];
    if (names_[count_] != name) {  // names are literals: the same pointer is the same name
        f.name = name;
        names_[count_] = name;
    }
    ++count_;
    f.value.swap(value);
    f.quoted = quoted;
    f.isList = isList;
}

void Telemetry::Collect(engine::Scene& scene) {
    count_ = 0;
    Put("frame", std::to_string(engine::Time::frameCount()));
    Put("t", Num(engine::Time::unscaledTime()));
    StageControl* stage = StageControl::_instance;
    Put("state", stage ? StateName(stage->state) : "NONE", true);
    Put("GAME_SPEED", Num(StageControl::GAME_SPEED));
    Put("timeScale", Num(engine::Time::timeScale()));
    Put("PLAYER_SPEED", Num(StageControl::PLAYER_SPEED));
    Put("accTimeStack", Num(stage ? stage->accTimeStack : 0));
    Put("feverStack", Num(stage ? stage->feverStack : 0));
    Put("isBoosting", Bool(stage && stage->isBoosting));
    Put("isBreaking", Bool(stage && stage->isBreaking));
    Put("isGameover", Bool(stage && stage->isGameover));
    Put("isCheckingGameover", Bool(stage && stage->isCheckingGameover));
    Put("score", std::to_string(stage ? stage->score : 0));
    Put("currentRailPassed", std::to_string(stage ? stage->currentRailPassed : 0));
    Put("currentLevel", std::to_string(stage ? stage->currentLevel : 0));
    Put("CURRENT_RAIL_APPEAR_RATE", Num(stage ? stage->CURRENT_RAIL_APPEAR_RATE : 0));
    Put("NEXT_LEVELCHANGE", std::to_string(stage ? stage->NEXT_LEVELCHANGE : 0));
    Put("juggernautAppearStack", Num(stage ? stage->juggernautAppearStack : 0));
    Put("coinEmit", std::to_string(stage ? stage->coinEmit : 0));
    Put("PLAYER_COIN", std::to_string(DataControl::PLAYER_COIN));
    Put("RECORD_LAST", std::to_string(DataControl::RECORD_LAST));
    Put("RECORD_BEST", std::to_string(DataControl::RECORD_BEST));
    Put("REWARD_VIDEO_USED", Bool(DataControl::REWARD_VIDEO_USED));
    PlayerControl* player = PlayerControl::_instance;
    Put("playerState", player && player->state == PlayerBodyState::DEAD ? "DEAD" : "NORMAL", true);
    Put("isInvincible", Bool(player && player->isInvincible));
    CameraControl* camera = CameraControl::_instance;
    Put("cameraPhase",
        camera && camera->phase == CameraPhase::LOOKAT_EXPLOSION ? "LOOKAT_EXPLOSION" : "LOOKAT_PLAYER",
        true);
    Put("fov", Num(camera && camera->mainCamera ? camera->mainCamera->fieldOfView : 0));
    Put("skin", std::to_string(DataControl::PLAYER_CURRENT_SKIN));

    Put("rails", std::to_string(stage ? CountUnder<RailControl>(stage->railParent) : 0));
    Put("wagonModels", std::to_string(WagonControl::wcl.size()));
    Put("debris", std::to_string(stage ? CountUnder<WreckageControl>(stage->wreckageParent) : 0));
    Put("effects", std::to_string(destroyMe::dml.size()));
    Put("juggernauts", std::to_string(stage ? CountUnder<JuggernautScript>(&stage->node()) : 0));
    Put("coins", std::to_string(stage ? CountUnder<CoinControl>(&stage->node()) : 0));
    Put("objects", std::to_string(scene.objectCount()));
    RefreshPopups();
    std::string list;
    for (const auto& p : popups_) {
        if (!list.empty()) list += ',';
        list += p;
    }
    Put("popups", std::move(list), false, true);
    fields_.resize(count_);
    names_.resize(count_);
}

const std::string* Telemetry::Find(const std::string& name) const {
    for (const auto& f : fields_) {
        if (f.name == name) return &f.value;
    }
    return nullptr;
}

std::string Telemetry::ToJsonLine() const {
    std::size_t size = 2;
    for (const auto& f : fields_) size += f.name.size() + f.value.size() + 6;
    for (const auto& p : popups_) size += p.size() + 3;
    std::string out;
    out.reserve(size);
    out += '{';
    bool first = true;
    for (const auto& f : fields_) {
        if (!first) out += ',';
        first = false;
        out += '"';
        out += f.name;
        out += "\":";
        if (f.isList) {
            out += '[';
            for (std::size_t i = 0; i < popups_.size(); ++i) {
                if (i) out += ',';
                out += '"';
                out += popups_[i];
                out += '"';
            }
            out += ']';
        } else if (f.quoted) {
            out += '"';
            out += f.value;
            out += '"';
        } else {
            out += f.value;
        }
    }
    out += '}';
    return out;
}

}  // namespace app
