// Telemetry collection from the game's singletons and registries.
#include "app/telemetry.h"

#include <charconv>
#include <cmath>
#include <cstring>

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
// Six significant digits, as printf's %.6g writes them, without going through printf's machinery; a whole
// number below a million (most fields, most frames) is written by the integer path, which gives the same
// text.
void AssignNum(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out.assign("null");
        return;
    }
    char buf[48];
    std::to_chars_result r;
    if (v == std::trunc(v) && std::fabs(v) < 1e6 && !(v == 0 && std::signbit(v))) {
        r = std::to_chars(buf, buf + sizeof buf, static_cast<long>(v));
    } else {
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    }
    out.assign(buf, r.ptr);
}
template <class Int>
void AssignInt(std::string& out, Int v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.assign(buf, r.ptr);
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

// Counts the direct children carrying a component of type T.
template <class T>
int CountUnder(const engine::Node* node) {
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

// A count under a node changes only with what the subtree holds: it is read again when the subtree's
// structure version has moved (versions never repeat, so a new node at an old address is never mistaken).
template <class T>
int Telemetry::CountCache::Count(const engine::Node* node) {
    const std::uint64_t version = node ? node->structureVersion() : 0;
    if (node != this->node || version != this->version) {
        this->node = node;
        this->version = version;
        count = CountUnder<T>(node);
    }
    return count;
}

// The same fields in the same order every frame: each one's string is rewritten in place, in the storage
// it already has, and only when its value moved (most fields hold still from one frame to the next).
std::string& Telemetry::Put(const char* name, bool quoted, bool isList) {
    if (count_ == fields_.size()) {
        fields_.emplace_back();
        names_.push_back(nullptr);
        written_.push_back({});
    }
    TelemetryField& f = fields_[count_];
    if (names_[count_] != name) {  // names are literals: the same pointer is the same name
        f.name = name;
        names_[count_] = name;
        written_[count_] = {};
    }
    ++count_;
    f.quoted = quoted;
    f.isList = isList;
    return f.value;
}
// Whether the field being written already shows this value (and if not, remembers that it will).
bool Telemetry::Shows(Written::Kind kind, std::uint64_t bits) {
    Written& w = written_[count_ - 1];
    if (w.kind == kind && w.bits == bits) return true;
    w.kind = kind;
    w.bits = bits;
    return false;
}
void Telemetry::PutText(const char* name, const char* text) {
    std::string& out = Put(name, true);
    // the texts are literals too
    if (!Shows(Written::Kind::Text, reinterpret_cast<std::uintptr_t>(text))) out.assign(text);
}
void Telemetry::PutNum(const char* name, double v) {
    std::string& out = Put(name);
    std::uint64_t bits;  // the browser's library has no std::bit_cast yet
    std::memcpy(&bits, &v, sizeof bits);
    if (!Shows(Written::Kind::Num, bits)) AssignNum(out, v);
}
void Telemetry::PutInt(const char* name, long long v) {
    std::string& out = Put(name);
    if (!Shows(Written::Kind::Int, static_cast<std::uint64_t>(v))) AssignInt(out, v);
}
void Telemetry::PutBool(const char* name, bool b) {
    std::string& out = Put(name);
    if (!Shows(Written::Kind::Bool, b ? 1 : 0)) out.assign(b ? "true" : "false");
}

void Telemetry::Collect(engine::Scene& scene) {
    count_ = 0;
    PutInt("frame", engine::Time::frameCount());
    PutNum("t", engine::Time::unscaledTime());
    StageControl* stage = StageControl::_instance;
    PutText("state", stage ? StateName(stage->state) : "NONE");
    PutNum("GAME_SPEED", StageControl::GAME_SPEED);
    PutNum("timeScale", engine::Time::timeScale());
    PutNum("PLAYER_SPEED", StageControl::PLAYER_SPEED);
    PutNum("accTimeStack", stage ? stage->accTimeStack : 0);
    PutNum("feverStack", stage ? stage->feverStack : 0);
    PutBool("isBoosting", stage && stage->isBoosting);
    PutBool("isBreaking", stage && stage->isBreaking);
    PutBool("isGameover", stage && stage->isGameover);
    PutBool("isCheckingGameover", stage && stage->isCheckingGameover);
    PutInt("score", stage ? stage->score : 0);
    PutInt("currentRailPassed", stage ? stage->currentRailPassed : 0);
    PutInt("currentLevel", stage ? stage->currentLevel : 0);
    PutNum("CURRENT_RAIL_APPEAR_RATE", stage ? stage->CURRENT_RAIL_APPEAR_RATE : 0);
    PutInt("NEXT_LEVELCHANGE", stage ? stage->NEXT_LEVELCHANGE : 0);
    PutNum("juggernautAppearStack", stage ? stage->juggernautAppearStack : 0);
    PutInt("coinEmit", stage ? stage->coinEmit : 0);
    PutInt("PLAYER_COIN", DataControl::PLAYER_COIN);
    PutInt("RECORD_LAST", DataControl::RECORD_LAST);
    PutInt("RECORD_BEST", DataControl::RECORD_BEST);
    PutBool("REWARD_VIDEO_USED", DataControl::REWARD_VIDEO_USED);
    PlayerControl* player = PlayerControl::_instance;
    PutText("playerState", player && player->state == PlayerBodyState::DEAD ? "DEAD" : "NORMAL");
    PutBool("isInvincible", player && player->isInvincible);
    CameraControl* camera = CameraControl::_instance;
    PutText("cameraPhase",
            camera && camera->phase == CameraPhase::LOOKAT_EXPLOSION ? "LOOKAT_EXPLOSION" : "LOOKAT_PLAYER");
    PutNum("fov", camera && camera->mainCamera ? camera->mainCamera->fieldOfView : 0);
    PutInt("skin", DataControl::PLAYER_CURRENT_SKIN);

    PutInt("rails", stage ? railCount_.Count<RailControl>(stage->railParent) : 0);
    PutInt("wagonModels", static_cast<long long>(WagonControl::wcl.size()));
    PutInt("debris", stage ? debrisCount_.Count<WreckageControl>(stage->wreckageParent) : 0);
    PutInt("effects", static_cast<long long>(destroyMe::dml.size()));
    PutInt("juggernauts", stage ? juggernautCount_.Count<JuggernautScript>(&stage->node()) : 0);
    PutInt("coins", stage ? coinCount_.Count<CoinControl>(&stage->node()) : 0);
    PutInt("objects", static_cast<long long>(scene.objectCount()));
    RefreshPopups();
    std::string& list = Put("popups", false, true);
    list.clear();
    for (const auto& p : popups_) {
        if (!list.empty()) list += ',';
        list += p;
    }
    fields_.resize(count_);
    names_.resize(count_);
    written_.resize(count_);
}

const std::string* Telemetry::Find(const std::string& name) const {
    for (const auto& f : fields_) {
        if (f.name == name) return &f.value;
    }
    return nullptr;
}

std::string Telemetry::ToJsonLine() const {
    std::string out;
    AppendJsonLine(out);
    return out;
}

void Telemetry::AppendJsonLine(std::string& out) const {
    // The line's length first, then every piece copied into place: one resize, no growth on the way.
    std::size_t size = 2;
    for (const auto& f : fields_) {
        size += f.name.size() + 4;  // ,"name":
        if (f.isList) {
            size += 2;
            for (const auto& p : popups_) size += p.size() + 3;
        } else {
            size += f.value.size() + (f.quoted ? 2 : 0);
        }
    }
    const std::size_t start = out.size();
    out.resize(start + size);
    char* w = out.data() + start;
    auto put = [&w](const std::string& text) {
        std::memcpy(w, text.data(), text.size());
        w += text.size();
    };
    *w++ = '{';
    bool first = true;
    for (const auto& f : fields_) {
        if (!first) *w++ = ',';
        first = false;
        *w++ = '"';
        put(f.name);
        *w++ = '"';
        *w++ = ':';
        if (f.isList) {
            *w++ = '[';
            for (std::size_t i = 0; i < popups_.size(); ++i) {
                if (i) *w++ = ',';
                *w++ = '"';
                put(popups_[i]);
                *w++ = '"';
            }
            *w++ = ']';
        } else if (f.quoted) {
            *w++ = '"';
            put(f.value);
            *w++ = '"';
        } else {
            put(f.value);
        }
    }
    *w++ = '}';
    // the first field has no comma before it, and an empty list none between its entries
    out.resize(static_cast<std::size_t>(w - out.data()));
}

}  // namespace app
