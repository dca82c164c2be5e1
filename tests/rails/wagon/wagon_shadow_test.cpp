// A wagon's shadow shows exactly while a whole model hangs under its models node, through every change the
// owner goes through frame after frame (models added, hidden, broken, destroyed, swapped).
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/core.h"
#include "engine/gfx/sprite_renderer.h"
#include "rails/wagon/WagonControl.h"
#include "rails/wagon/WagonShadow.h"

namespace {

// Puts one owner through a table of changes and, after each, compares the shadow sprite's
// visibility and HasWholeModel with the expected answer. A model counts while it is active,
// unbroken and placed under the models node. The steps build on each other: models made in one
// step are hidden, broken or destroyed in later ones, so their order matters.
class WagonShadowTest : public ::testing::Test {
public:
    void SetUp() override {
        engine::Time::Reset();
        engine::SceneObject* owner = scene.CreateObject("owner");
        models = &owner->CreateChild("models")->node();
        engine::SceneObject* spotObject = owner->CreateChild("shadow");
        shadow = spotObject->Add<WagonShadow>();
        shadow->models = models;
        shadow->spot = spotObject->Add<engine::SpriteRenderer>();
        scene.Frame(1.0f / 45);
    }
    WagonControl* AddModel() {
        engine::SceneObject* o = scene.CreateObject("model", models);
        // This child gives a later step a piece to destroy without removing the model itself.
        o->CreateChild("piece");
        return o->Add<WagonControl>();
    }
    engine::Scene scene;
    engine::Node* models = nullptr;
    WagonShadow* shadow = nullptr;
    // Holds models in the order they were added, so steps can name them by index. Destroyed ones
    // are not taken out, so a step must not reach for an index whose model is gone.
    std::vector<WagonControl*> made;
};

TEST_F(WagonShadowTest, ShowsWhileAWholeModelHangsUnderItsOwner) {
    struct Step {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and get the test as an
        // argument. They reach its members through a base class reference, which is why those
        // members are public and not protected.
        void (*change)(WagonShadowTest& t);
        bool shown;
    };
    const Step steps[] = {
        {"no model yet", [](WagonShadowTest&) {}, false},
        {"a model comes", [](WagonShadowTest& t) { t.made.push_back(t.AddModel()); }, true},
        {"it is hidden", [](WagonShadowTest& t) { t.made[0]->sceneObject().SetActive(false); }, false},
        {"shown again", [](WagonShadowTest& t) { t.made[0]->sceneObject().SetActive(true); }, true},
        {"it breaks", [](WagonShadowTest& t) { t.made[0]->isExploded = true; }, false},
        {"a second, whole one", [](WagonShadowTest& t) { t.made.push_back(t.AddModel()); }, true},
        {"its model component goes", [](WagonShadowTest& t) { engine::Destroy(t.made[1]); }, false},
        {"the broken one is mended", [](WagonShadowTest& t) { t.made[0]->isExploded = false; }, true},
        {"a piece under it goes",
         [](WagonShadowTest& t) { engine::Destroy(&t.made[0]->node().child(0)->object()); }, true},
        {"it is destroyed", [](WagonShadowTest& t) { engine::Destroy(&t.made[0]->sceneObject()); }, false},
        {"moved under another owner, a whole one",
         [](WagonShadowTest& t) {
             // The component is added while the object is still outside the owner, so only the
             // move can make the shadow notice it. It has no pieces and still counts as whole.
             engine::SceneObject* elsewhere = t.scene.CreateObject("elsewhere");
             t.made.push_back(elsewhere->Add<WagonControl>());
             elsewhere->node().SetParent(t.models);
         },
         true},
        {"and taken away again", [](WagonShadowTest& t) { t.made.back()->node().SetParent(nullptr); }, false},
        {"more models than are kept, the last one whole",
         [](WagonShadowTest& t) {
             // Models 0 to 4 are broken and only number 5 is whole, so the shadow has to look past
             // five broken ones to find it.
             for (int i = 0; i < 6; ++i) t.AddModel()->isExploded = i < 5;
         },
         true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(*this);
        // The second frame shows that the answer also holds when nothing has changed.
        for (int frame = 0; frame < 2; ++frame) {  // the change, then a frame with nothing new
            scene.Frame(1.0f / 45);
            EXPECT_EQ(shadow->spot->visible, s.shown);
            EXPECT_EQ(shadow->HasWholeModel(), s.shown);
        }
    }
}

}  // namespace
