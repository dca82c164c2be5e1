// The back key while an advert or a game-service screen covers the real game: it closes the overlay, as
// the overlay's close control would, and reaches nothing underneath (no quit popup hidden under it on the
// title, no declined continue while the video plays on). Once the overlay is gone, back works as before.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/headless_input.h"
#include "platform/local_ad_network.h"
#include "platform/local_game_services.h"
#include "platform/local_platform.h"
#include "run/StageControl.h"
#include "services/SocialControl.h"
#include "tests/app/game_fixture.h"
#include "ui/hud/UIControl.h"
#include "ui/popups/UI_GameRetryPopup.h"
#include "ui/popups/UI_quitGamePopup.h"

namespace {

using game_test::GameTest;

// Runs the game headless at a fixed 45 frames per second and feeds it named taps and back presses.
// Tap and Back hand their event to the input driver and run one frame, and the tests then call
// Seconds to let the game react. What is showing is read from the platform's advert and
// game-service overlays and from the popups themselves. The input driver is built on the session's
// scene, so the session has to be created first.
constexpr float kDt = 1.0f / 45;

class BackKeyOverlayTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::string error;
        session = app::Session::Create(BaseOptions(), 540, 960, error);
        ASSERT_TRUE(session) << error;
        input = std::make_unique<engine::HeadlessInput>(session->scene());
        Seconds(3);  // the title is up, the adverts have loaded
    }
    void TearDown() override {
        session.reset();
        engine::Input::Reset();
        GameTest::TearDown();
    }
    // The session's frame comes before BeginFrame, so an event fed between two calls is seen by
    // the game before the next input frame begins.
    void Frame() {
        session->Frame(kDt);
        engine::Input::BeginFrame();
    }
    void Seconds(float s) {
        // Adding a half rounds to the nearest frame instead of cutting down: 0.5 s gives 22.5 +
        // 0.5 = 23 frames, and 0.2 s stays at 9 even if the product lands just under it.
        for (int i = 0; i < static_cast<int>(s * 45 + 0.5f); ++i) Frame();
    }
    void Tap(const std::string& name) {
        input->TapOn(name);
        Frame();
    }
    void Back() {
        input->Back();
        Frame();
    }
    bool AdvertShowing() { return session->platform().ads->Overlay().IsShowing(); }
    bool ScreenShowing() { return session->platform().gameServices->Screen().IsShowing(); }
    bool QuitPopupOpen() const { return static_cast<bool>(UI_quitGamePopup::_instance); }
    // Searches from each root on every call and gives null when no offer is up, so callers assert
    // on the result before using it.
    UI_GameRetryPopup* Offer() const {
        std::vector<UI_GameRetryPopup*> found;
        for (engine::SceneObject* root : session->scene().roots())
            root->GetAllInChildren<UI_GameRetryPopup>(found, false);
        return found.empty() ? nullptr : found.front();
    }

    std::unique_ptr<app::Session> session;
    std::unique_ptr<engine::HeadlessInput> input;
};

TEST_F(BackKeyOverlayTest, OnTheTitleBackClosesTheOverlayAndOpensNoQuitPopup) {
    struct Case {
        const char* what;
        std::function<void()> open;
        std::function<bool()> showing;
    };
    const Case cases[] = {
        {"leaderboard screen", [this] { Tap("RankingButton"); }, [this] { return ScreenShowing(); }},
        {"interstitial advert", [] { SocialControl::_instance->ShowInterstitial(); },
         [this] { return AdvertShowing(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        Seconds(0.2f);
        ASSERT_TRUE(c.showing());
        Back();
        Seconds(0.2f);
        EXPECT_FALSE(c.showing()) << "back closes the overlay";
        EXPECT_FALSE(QuitPopupOpen()) << "and reaches nothing under it";
        // The second press guards the check above: if back had simply stopped working, no quit
        // popup would have opened there either.
        Back();
        Seconds(0.2f);
        EXPECT_TRUE(QuitPopupOpen()) << "with the overlay gone, back opens the quit popup again";
        // A third press closes the quit popup, so the next case starts from the bare title.
        Back();
        Seconds(0.5f);
        ASSERT_FALSE(QuitPopupOpen());
        Seconds(1);  // a fresh interstitial loads for the next case
    }
}

TEST_F(BackKeyOverlayTest, DuringTheContinueVideoBackClosesTheVideoNotTheOffer) {
    ASSERT_TRUE(SocialControl::isRewardedVideoAvailable);
    Tap("TapToStart");
    Seconds(0.5f);
    // Called directly, so the test need not wait for the cart to meet a wagon.
    StageControl::_instance->CheckGameOver();  // a crash
    Seconds(0.5f);
    UI_GameRetryPopup* offer = Offer();
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(offer->counting());
    Tap("WatchVideoButton");
    Seconds(0.3f);
    ASSERT_TRUE(AdvertShowing());
    Back();
    Seconds(0.2f);
    EXPECT_FALSE(AdvertShowing()) << "the video is closed, as its close control would";
    // The offer is still the pointer taken before the video, so these checks rely on the popup
    // staying in the scene while the video plays.
    EXPECT_FALSE(offer->closing()) << "the continue is not declined under the video";
    EXPECT_FALSE(StageControl::_instance->isGameover);
    EXPECT_FALSE(offer->seeingVideo()) << "closed before its reward: the countdown goes on";
    EXPECT_FALSE(offer->isVideoRewarded);
    // Two frames run before the check, one inside Back and one after it, so closing() is read
    // while the offer is still on its way out.
    Back();
    Frame();
    EXPECT_TRUE(offer->closing()) << "with the video gone, back declines the offer";
}

}  // namespace
