// The soft shadows on the ground, in the real game: one under the cart and one under every wagon, lying
// on the ground as their owners move, and gone with the model the moment it breaks (no shadow is left
// under flying pieces or an empty slot); the cart's comes back with its fresh model on the title.
#include <gtest/gtest.h>

#include "engine/gfx/gfx.h"
#include "player/PlayerControl.h"
#include "rails/rail/EnemyControl.h"
#include "rails/specials/CoinWagonControl.h"
#include "rails/specials/JuggernautScript.h"
#include "rails/wagon/WagonControl.h"
#include "rails/wagon/WagonShadow.h"
#include "run/StageControl.h"
#include "tests/app/game_fixture.h"
#include "ui/hud/UIControl.h"

namespace {

using game_test::GameTest;

// Compares each shadow's place and visibility with the model it belongs to, before and after that
// model breaks. SetUp runs three seconds of the game, so the tests begin on the title, and the two
// about wagons then start a run. ShadowOf finds the shadow under its owner, and Drawn tells
// whether its spot is really on screen. A break hides the shadow but leaves its object in place,
// so the same shadow can be read again afterwards.
class GroundShadowTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::string error;
        session = app::Session::Create(BaseOptions(), 540, 960, error);
        ASSERT_TRUE(session) << error;
        Frames(45 * 3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) session->Frame(1.0f / 45);
    }
    // Looks at direct children only and returns the first shadow, or null. For a wagon the owner
    // to pass is the slot, not the wagon model, as the shadow hangs under the slot.
    static WagonShadow* ShadowOf(engine::SceneObject& owner) {
        for (engine::Node* child : owner.node().children()) {
            if (auto* s = child->object().Get<WagonShadow>()) return s;
        }
        return nullptr;
    }
    // A wagon slot of the run that still carries its whole model.
    EnemyControl* LiveSlot() {
        std::vector<EnemyControl*> slots;
        StageControl::_instance->railParent->object().GetAllInChildren<EnemyControl>(slots, false);
        for (EnemyControl* s : slots) {
            // A slot can still point at its model after a blast, so a set pointer is not enough
            // and isExploded is checked too.
            if (s->thisWagonModel && !s->thisWagonModel->isExploded) return s;
        }
        return nullptr;
    }
    // Also false when the shadow has no spot, so a true result covers both the reference and the
    // drawing.
    static bool Drawn(const WagonShadow& s) { return s.spot && s.spot->isDrawn(); }

    std::unique_ptr<app::Session> session;
};

TEST_F(GroundShadowTest, EveryWagonCarriesOneLyingOnTheGroundWhereItIs) {
    UIControl::_instance->StartGame();
    EnemyControl* slot = nullptr;
    // Steps one frame at a time, 450 at most, and stops at the first whole wagon, before it can
    // travel far.
    for (int i = 0; i < 45 * 10 && !slot; ++i) {
        Frames(1);
        slot = LiveSlot();
    }
    ASSERT_NE(slot, nullptr) << "no wagon came in ten seconds";
    Frames(3);  // it slides along its rail
    WagonShadow* shadow = ShadowOf(slot->sceneObject());
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(Drawn(*shadow));
    const engine::Vec3 at = shadow->node().position();
    const engine::Vec3 wagon = slot->thisWagonModel->node().position();
    // Read after the wagon has moved, so a shadow placed once and then left behind would be off.
    EXPECT_NEAR(at.x, wagon.x, 1e-3f);
    EXPECT_NEAR(at.z, wagon.z, 1e-3f);
    EXPECT_GT(at.y, 0) << "above the ground";
    EXPECT_LT(at.y, 0.2f) << "below the rail steel and the wagon's wheels";
    // Turning an upright quad a quarter about x takes its up from (0, 1, 0) to (0, 0, 1) or (0, 0,
    // -1). The absolute value accepts either turn, while a quad left standing gives 0.
    EXPECT_NEAR(std::abs(shadow->node().up().z), 1, 1e-3f) << "the quad lies flat";
    const engine::Color c = shadow->spot->color;
    EXPECT_LT(c.r + c.g + c.b, 0.5f) << "dark";
    EXPECT_GT(c.a, 0.3f);
    EXPECT_LT(c.a, 1) << "and see-through";
    EXPECT_TRUE(shadow->spot->soft);

    slot->ExplodeThis(slot->node().position());
    Frames(1);
    EXPECT_FALSE(Drawn(*shadow)) << "the wagon broke: its pieces fly without a shadow";
}

TEST_F(GroundShadowTest, TheJuggernautAndTheCoinWagonLoseTheirsWhenTheyBlowUp) {
    UIControl::_instance->StartGame();
    Frames(2);
    StageControl* stage = StageControl::_instance;
    struct Case {
        const char* what;
        const engine::Template* spawn;
        // A plain function pointer is enough because the lambdas below capture nothing; each one
        // gets its object as an argument.
        void (*blowUp)(engine::SceneObject&);
    } cases[] = {
        {"juggernaut", &stage->juggernaut,
         [](engine::SceneObject& o) { o.Get<JuggernautScript>()->Explode(); }},
        {"coin wagon", &stage->coinWagonPrefab,
         [](engine::SceneObject& o) { o.Get<CoinWagonControl>()->Explode(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject* owner = session->scene().Spawn(*c.spawn);
        ASSERT_NE(owner, nullptr);
        Frames(1);
        WagonShadow* shadow = ShadowOf(*owner);
        ASSERT_NE(shadow, nullptr);
        EXPECT_TRUE(Drawn(*shadow));
        EXPECT_NEAR(shadow->node().position().z, owner->node().position().z, 1e-3f);
        // A Ref reads empty once its object is removed, so if the blast took the owner away the
        // ASSERT below would fail cleanly instead of reading a dangling pointer.
        engine::Ref<WagonShadow> kept(shadow);
        c.blowUp(*owner);
        Frames(1);
        ASSERT_TRUE(kept) << "the owner outlives its blast";
        EXPECT_FALSE(Drawn(*kept.get())) << "its model broke";
        engine::Destroy(owner);
        Frames(1);
    }
}

TEST_F(GroundShadowTest, TheCartsGoesWithTheWreckAndComesBackWithTheFreshModel) {
    PlayerControl* cart = PlayerControl::_instance;
    WagonShadow* shadow = ShadowOf(cart->sceneObject());
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(Drawn(*shadow)) << "on the title";
    EXPECT_NEAR(shadow->node().position().x, cart->node().position().x, 1e-3f);

    // Wrecks the cart directly, with the hit one unit ahead of it, so no run or crash is needed.
    cart->PlayerDeadAnim(cart->node().position() + engine::Vec3(0, 0, 1), 0.2f);
    Frames(1);
    EXPECT_FALSE(Drawn(*shadow)) << "wrecked";

    // The same shadow pointer is read again after the reset, so the shadow must be hidden and
    // shown on the cart, not destroyed and made anew.
    cart->InitPlayer();
    Frames(1);
    EXPECT_TRUE(Drawn(*shadow)) << "a whole cart again";
}

}  // namespace
