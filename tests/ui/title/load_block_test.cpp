// The loading overlay across the load of "GameScene": the logo rises, the game scene is built in the
// background, the logo holds a full second even when the load is instant, the background has faded out
// (0.35 s) before the overlay removes itself (0.4 s), and the opaque logo has faded before it slides over
// the title below it.
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "tests/ui/screens_fixture.h"
#include "ui/title/LoadBlock.h"

namespace uitest {
namespace {

// Steps a LoadBlock overlay frame by frame through a scene load and records what it shows. SetUp
// registers two tiny scenes by name, loads the one holding the overlay and freezes scaled time;
// the overlay then has to start the load of GameScene by itself. Both tests sample its state frame
// by frame and watch an engine::Ref, which turns false once the overlay is destroyed.
class LoadingOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Scene::RegisterBuilder("GameScene", [](engine::Scene& s) { s.CreateObject("GameRoot"); });
        engine::Scene::RegisterBuilder("Loading", [](engine::Scene& s) {
            auto* root = s.CreateObject("LoadBlock");
            root->Add<engine::UIRect>();
            auto* block = root->Add<LoadBlock>();
            block->quibbet = Rect(*root, "Logo", {0, 0});
            block->quibbet->sceneObject().Add<engine::UIImage>()->color = engine::Color(1, 0.5f, 0, 1);
            // Created inside the logo, so a search of the logo's children finds it after the
            // logo's own image; the second test relies on that order when it takes images[1].
            Image(block->quibbet->sceneObject(), "Inner")->color = engine::Color(1, 1, 1, 1);
            Rect(block->quibbet->sceneObject(), "Name")->sceneObject().Add<engine::UIText>()->color =
                engine::Color(0.2f, 0.1f, 0, 1);
            block->bg = Image(*root, "Background");
            s.CreateObject("LoadingCamera");
        });
        scene.LoadNow("Loading");
        block = scene.Find("LoadBlock")->Get<LoadBlock>();
        engine::Time::SetTimeScale(0);  // everything here runs on real time
    }
    // The time scale is static and outlives the fixture, so a scale left at 0 would freeze later
    // tests in the same process.
    void TearDown() override { engine::Time::SetTimeScale(1); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kFrame);
    }
    engine::Scene scene;
    LoadBlock* block = nullptr;
};

TEST_F(LoadingOverlay, SurvivesTheLoadHoldsOneSecondThenFadesAndGoes) {
    engine::Ref<LoadBlock> ref(block);
    // Real seconds since the overlay's first frame at which each step was first seen.
    float logoUp = -1, loaded = -1, exitStarts = -1, bgClear = -1, gone = -1;
    float t = 0;
    // The cap of 150 frames ends the loop if the overlay never leaves; gone then stays -1 and the
    // checks after the loop fail instead of the test hanging.
    for (int i = 0; i < 150 && gone < 0; ++i) {
        Frames(1);
        t += kFrame;
        // Once logoUp is set, the short circuit keeps this line from reading block, which no
        // longer exists on the frame the overlay goes.
        if (logoUp < 0 && block->quibbet->anchoredPosition.y == LoadBlock::kLogoInY) logoUp = t;
        if (loaded < 0 && scene.Find("GameRoot")) {
            loaded = t;
            EXPECT_EQ(scene.Find("LoadingCamera"), nullptr) << "the first scene is gone";
            EXPECT_EQ(scene.activeSceneName(), "GameScene");
            EXPECT_TRUE(ref) << "the overlay survives the load";
            EXPECT_GE(logoUp, 0) << "the load starts once the logo is up";
        }
        // Leave before the reads of block below, since the raw pointer dangles once ref is false.
        if (!ref) {
            gone = t;
            break;
        }
        // The logo is also below kLogoInY while it rises, so only a low position after the load
        // counts as the exit.
        if (exitStarts < 0 && loaded >= 0 && block->quibbet->anchoredPosition.y < LoadBlock::kLogoInY) {
            exitStarts = t;
            EXPECT_LT(block->bg->color.a, 1) << "logo and background leave together";
        }
        if (bgClear < 0 && block->bg->color.a == 0) bgClear = t;
    }
    EXPECT_NEAR(logoUp, LoadBlock::kLogoSeconds, 2 * kFrame);
    EXPECT_NEAR(loaded, logoUp, 2 * kFrame) << "a game scene that loads at once";
    EXPECT_NEAR(exitStarts - loaded, 1.0f, 3 * kFrame) << "still a full second on the logo";
    EXPECT_NEAR(bgClear - exitStarts, 0.35f, 2 * kFrame);
    EXPECT_NEAR(gone - exitStarts, 0.4f, 2 * kFrame);
    EXPECT_LT(bgClear, gone) << "the background has faded before the overlay goes";
    EXPECT_EQ(scene.Find("LoadBlock"), nullptr);
    EXPECT_NE(scene.Find("GameRoot"), nullptr);
}

TEST_F(LoadingOverlay, TheLogoHoldsOpaqueThenFadesBeforeItHasSlidHalfWay) {
    engine::Ref<LoadBlock> ref(block);
    std::vector<engine::UIImage*> images;
    std::vector<engine::UIText*> labels;
    block->quibbet->sceneObject().GetAllInChildren<engine::UIImage>(images, true);
    block->quibbet->sceneObject().GetAllInChildren<engine::UIText>(labels, true);
    ASSERT_EQ(images.size(), 2u);
    ASSERT_EQ(labels.size(), 1u);
    const engine::Color inner = images[1]->color;
    // The largest alpha among the logo's graphics: 0 proves that every one is transparent, 1 that
    // at least one is still opaque.
    auto mostOpaque = [&] {
        float a = 0;
        for (auto* i : images) a = std::max(a, i->color.a);
        for (auto* l : labels) a = std::max(a, l->color.a);
        return a;
    };
    bool sawHalfWay = false;
    for (int i = 0; i < 150 && ref; ++i) {
        const bool sliding =
            block->quibbet->anchoredPosition.y < LoadBlock::kLogoInY && scene.Find("GameRoot");
        const float y = block->quibbet->anchoredPosition.y;
        if (!sliding) {
            EXPECT_EQ(mostOpaque(), 1) << "fully drawn while it rises and holds";
        } else if (y <= (LoadBlock::kLogoInY + LoadBlock::kLogoOutY) / 2) {
            sawHalfWay = true;
            EXPECT_EQ(mostOpaque(), 0) << "nothing of the logo left over the title at y " << y;
            EXPECT_EQ(images[1]->color.r, inner.r) << "only the alpha fades";
        }
        Frames(1);
    }
    // Without this the test could pass with the fade never checked, if no frame landed in the
    // second half of the slide.
    EXPECT_TRUE(sawHalfWay);
    EXPECT_FALSE(ref) << "the overlay still goes";
}

}  // namespace
}  // namespace uitest
