// Fixture of the skin shop's tests: the screens' fixture scene with the real shop screen and preview built
// under its HUD, thirteen small fixture models (a body piece each, so the shade can be seen), a signed-in
// game service and a cart whose model slot shows which skin it wears.
#pragma once
#include <string>

#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_emitter.h"
#include "player/PlayerControl.h"
#include "rails/wagon/WagonControl.h"
#include "scene/screens/shop_screen.h"
#include "tests/ui/screens_fixture.h"
#include "ui/shop/SkinControl.h"
#include "ui/shop/UI_SkinSelectorItem.h"
#include "ui/shop/UI_skinControl.h"
#include "ui/shop/UI_skinRotator.h"

namespace shoptest {

inline engine::Template FixtureModel(int i) {
    return engine::Template("Model" + std::to_string(i), [](engine::SceneObject& root) {
        root.Add<WagonControl>();
        auto* body = root.CreateChild("body");
        auto* mr = body->Add<engine::MeshRenderer>();
        mr->materials.push_back(engine::Material::Create("Body", engine::Color(1, 0, 0, 1)));
    });
}

class ShopFixture : public uitest::ScreensFixture {
protected:
    void SetUp() override {
        uitest::ScreensFixture::SetUp();
        UI_SkinSelectorItem::list.clear();
        games.signedIn = true;
        data->wagonModelPrefabList.clear();
        for (int i = 0; i < 13; ++i) data->wagonModelPrefabList.push_back(FixtureModel(i));

        auto* cartObject = scene->CreateObject("Player");
        slot = &cartObject->CreateChild("ModelSlot")->node();
        cart = cartObject->Add<PlayerControl>();
        cart->playerModelSlot = slot;

        // The game's HUD fills the canvas; the shop is laid out against it.
        auto* hudRect = hud->sceneObject().Get<engine::UIRect>();
        hudRect->anchorMin = {0, 0};
        hudRect->anchorMax = {1, 1};
        hudRect->sizeDelta = {0, 0};
        {
            engine::Scene::Batch batch(*scene);
            shop = scene::ui::BuildSkinShop(hud->sceneObject(), *hud);
        }
        hud->skinUI = shop;
        sound->denied_sound =
            engine::AudioClip::FromFloat("denied", std::vector<float>(4410, 0.1f), 44100, 1);
        screen = shop->Get<UI_skinControl>();
        preview = SkinControl::_instance;
        Frames(2);
    }

    UI_SkinSelectorItem* Item(int id) const {
        return shop->FindChild("SkinItem" + std::to_string(id))->Get<UI_SkinSelectorItem>();
    }
    bool Active(int id, const char* child) const {
        return shop->FindChild("SkinItem" + std::to_string(id) + "/" + child)->activeSelf();
    }
    // The live models on the turntable.
    int PlateModels() const {
        int n = 0;
        for (engine::Node* c : preview->skinPlate->children()) n += !c->object().isDestroyed();
        return n;
    }
    engine::SceneObject* PlateModel() const {
        for (engine::Node* c : preview->skinPlate->children())
            if (!c->object().isDestroyed()) return &c->object();
        return nullptr;
    }
    // The name of the model the cart wears.
    std::string CartModel() const {
        for (engine::Node* c : slot->children())
            if (!c->object().isDestroyed()) return c->object().name();
        return "";
    }
    engine::SceneObject* Part(int id, const char* child) const {
        return shop->FindChild("SkinItem" + std::to_string(id) + "/" + child);
    }
    int Sounds(const char* clip) const {
        int n = 0;
        for (const auto& c : audio->calls())
            n += c.kind == engine::NullAudioDevice::Call::Kind::Play && c.clip == clip;
        return n;
    }
    float TargetYaw() const { return engine::EulerFromQuat(preview->targetRotation()).y; }
    engine::Vec2 Pixels(engine::Vec2 canvas) const {
        return scene->GetSystem<engine::UICanvas>()->CanvasToScreen(canvas);
    }
    void OpenShop() {
        hud->OpenSkins();
        Seconds(0.7f);
        ASSERT_TRUE(screen->isSeen);
    }

    engine::SceneObject* shop = nullptr;
    UI_skinControl* screen = nullptr;
    SkinControl* preview = nullptr;
    PlayerControl* cart = nullptr;
    engine::Node* slot = nullptr;
};

}  // namespace shoptest
