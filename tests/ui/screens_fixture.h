// Shared fixture of the screens' tests: scripted adverts, haptics, analytics and a counting prefs store
// installed for the test; a scene with the sound, data, services and run controllers, and a HUD spawned
// from a small template whose title, HUD group, labels, gauge and popup templates are wired as the game
// scene wires them. Frames step 1/45 s of real time; Back() presses the back key in the next frame.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DataControl.h"
#include "data/PlatformServices.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/core.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/ui/headless_input.h"
#include "engine/ui/ui.h"
#include "platform/haptics.h"
#include "platform/prefs_store.h"
#include "platform/settings.h"
#include "platform/testing/fake_haptics.h"
#include "run/StageControl.h"
#include "services/SocialControl.h"
#include "services/SoundControl.h"
#include "tests/run/fixture_stage.h"
#include "tests/support/test_services.h"
#include "ui/hud/UIControl.h"
#include "ui/popups/UI_GameOverPopup.h"
#include "ui/popups/UI_GameRetryPopup.h"
#include "ui/popups/UI_moreGamesPopup.h"
#include "ui/popups/UI_pauseGamePopup.h"
#include "ui/popups/UI_quitGamePopup.h"
#include "ui/shop/SkinControl.h"
#include "ui/shop/UI_skinControl.h"
#include "ui/shop/UI_skinRotator.h"
#include "ui/title/UI_titleControl.h"
#include "ui/widgets/UI_customFontHandle.h"

namespace uitest {

// Builds a small working game scene for each test and lets the test drive it frame by frame. SetUp
// clears the static state that outlives a test, installs the audio device and the services, then
// creates the scene, its controllers and last the HUD, whose prefabs come from the templates here.
// Tests act through calls such as Frames, Seconds and Back, and look at the result through Find,
// Count, ButtonSounds and Analytics. TearDown destroys the scene before it takes the services and
// the device away. A derived fixture calls the base SetUp first, since the scene and HUD pointers
// are null until then.
inline constexpr float kFrame = 1.0f / 45.0f;

// Counts every write so a test sees when the record was saved.
class CountingPrefs final : public platform::PrefsStore {
public:
    std::string GetString(std::string_view key, std::string_view fallback) const override {
        // The map compares plain std::string keys, so the view has to be copied into one for the
        // lookup. A missing key returns the fallback and stores nothing.
        auto it = values.find(std::string(key));
        return it == values.end() ? std::string(fallback) : it->second;
    }
    void SetString(std::string_view key, std::string_view value) override {
        values[std::string(key)] = std::string(value);
        // Counts calls, not changes: saving the same value twice adds two.
        ++writes;
    }
    std::map<std::string, std::string> values;
    // SetUp sets this back to 0 at its end, so a test sees only the writes made after the scene
    // was built.
    int writes = 0;
};

// Creates a named child with a UIRect. The new object belongs to the parent's tree, so the
// returned pointer is good only as long as that object lives.
inline engine::UIRect* Rect(engine::SceneObject& parent, const char* name, engine::Vec2 pos = {0, 0}) {
    auto* o = parent.CreateChild(name);
    auto* r = o->Add<engine::UIRect>();
    r->anchoredPosition = pos;
    return r;
}
// The image sits on the same object as its rect, so code holding the image can get the rect back
// with Get<UIRect>().
inline engine::UIImage* Image(engine::SceneObject& parent, const char* name, engine::Vec2 pos = {0, 0}) {
    engine::UIRect* r = Rect(parent, name, pos);
    return r->sceneObject().Add<engine::UIImage>();
}

// The designer layout of the title used by the tests.
inline constexpr engine::Vec2 kTitleDesign{10, 600};
inline constexpr engine::Vec2 kTapDesign{-20, -200};
// Where RetryTemplate places the game-over control. The popup takes this as its design position,
// parks the control below it and brings it back here, so tests compare against this constant.
inline constexpr engine::Vec2 kGameOverDesign{40, 220};
inline constexpr int kBottomButtons = 6;

// Fills in the title's wiring on whatever root it is given; HudTemplate builds it into an object
// that it has already created.
inline engine::Template TitleTemplate() {
    return engine::Template("Title", [](engine::SceneObject& root) {
        root.Add<engine::UIRect>();
        auto* title = root.Add<UI_titleControl>();
        title->titleImage = Rect(root, "TitleImage", kTitleDesign);
        title->taptostart = Rect(root, "TapToStart", kTapDesign);
        engine::UIImage* blinder = Image(root, "Blinder");
        blinder->color = engine::Color(0.2f, 0.2f, 0.2f, 1);
        // The title holds the blinder's rect rather than its image, so the rect is fetched from
        // the shared object.
        title->blinder = blinder->sceneObject().Get<engine::UIRect>();
        auto* row = root.CreateChild("Buttons");
        for (int i = 0; i < kBottomButtons; ++i) {
            const std::string name = "Button" + std::to_string(i);
            // The buttons stand in a row at x = 0, 100 and so on up to 500, all at y = 120, in
            // index order.
            title->bottomButtons.push_back(Rect(*row, name.c_str(), {100.0f * i, 120}));
        }
    });
}

// A reduced offer. The gauge and the watch control hang under GaugeFrame and move with it, while
// the decline control hangs under the root and has to be moved by itself.
inline engine::Template RetryTemplate() {
    return engine::Template("RetryPopup", [](engine::SceneObject& root) {
        root.Add<engine::UIRect>();
        auto* p = root.Add<UI_GameRetryPopup>();
        p->bg = Image(root, "Bg");
        p->gaugeFrame = Rect(root, "GaugeFrame", {15, 404});
        p->gauge = Image(p->gaugeFrame->sceneObject(), "Gauge");
        p->gauge->SetFillAmount(0);
        p->watchButton = Image(p->gaugeFrame->sceneObject(), "Watch");
        p->watchButton->color = engine::Color(0.2f, 0.8f, 0.3f, 1);
        // baseMenus holds the controls that leave once a reward is granted: the watch and decline
        // images. The label is not in the list, though it has to fade with its plate.
        p->baseMenus.push_back(p->watchButton);
        // The child must be called "Label", because it is looked up by that name.
        auto* label = p->watchButton->sceneObject().CreateChild("Label");
        label->Add<engine::UIRect>();
        label->Add<engine::UIText>()->SetText("WATCH");
        engine::UIImage* noThanks = Image(root, "NoThanks", {0, 300});
        p->baseMenus.push_back(noThanks);
        p->nothanksbutton = noThanks->sceneObject().Get<engine::UIRect>();
        p->gameoverbutton = Rect(root, "GameOverButton", kGameOverDesign);
        p->startButton = Rect(root, "StartButton");
    });
}

// Works for a popup type that has a `bg` image and a `frame` node. The frame gets no rect here, so
// only its node's transform can be tested.
template <class Popup>
engine::Template DimmedPopupTemplate(const char* name) {
    return engine::Template(name, [](engine::SceneObject& root) {
        root.Add<engine::UIRect>();
        auto* p = root.Add<Popup>();
        p->bg = Image(root, "Bg");
        p->frame = &root.CreateChild("Frame")->node();
    });
}

// TestServices supplies the scripted services, among them `ads`, `services` and `analyticsTable`;
// this class adds the scene and the helpers that step and search it.
class ScreensFixture : public ::testing::Test, protected TestServices {
protected:
    void SetUp() override {
        engine::Time::Reset();
        // A fixed seed makes random draws repeat from run to run, which keeps tests that count
        // random outcomes steady.
        engine::Random::Seed(11);
        engine::Input::Reset();
        // Drops callbacks that an earlier test may have left queued, before anything here can run
        // them.
        engine::DispatchQueue::Main().Clear();
        DataControl::ResetTuning();
        DataControl::ResetSavedValues();
        DataControl::REWARD_VIDEO_USED = false;
        StageControl::GAME_SPEED = 1;
        StageControl::currentPlayerRailSpeed = engine::Vec3(0, 0, 0);
        SocialControl::isRewardedVideoAvailable = false;
        UIControl::isPaused = false;
        UIControl::requestPausePopup = false;
        // These static references outlive a test, so they are cleared before a new scene can meet
        // a popup of the old one.
        UI_pauseGamePopup::_instance.reset();
        UI_quitGamePopup::_instance.reset();

        auto device = std::make_unique<engine::NullAudioDevice>();
        // Ownership passes to AudioDevice on the next line; the raw pointer is kept so that
        // ButtonSounds can read the recorded calls.
        audio = device.get();
        engine::AudioDevice::Install(std::move(device));

        // Both pointers have to be set before Install() puts the services in place. They refer to
        // members of this fixture, which therefore must outlive their use.
        services.prefs = &prefs;
        services.haptics = &haptics;
        Install();

        scene = std::make_unique<engine::Scene>();
        scene->AddSystem<engine::UICanvas>();
        input = std::make_unique<engine::HeadlessInput>(*scene);
        BuildSound();
        data = scene->CreateObject("DataControl")->Add<DataControl>();
        socialControl = scene->CreateObject("SocialControl")->Add<SocialControl>();
        stage = BuildStage();
        hud = scene->Spawn(HudTemplate())->Get<UIControl>();
        // Comes last so that writes made while the scene was being built are not counted.
        prefs.writes = 0;
    }

    void TearDown() override {
        // The scene goes first, so its objects are destroyed while the services and the audio
        // device are still in place.
        scene.reset();
        installed.reset();
        // Cleared after the scene and services are gone, so anything queued while they were torn
        // down goes too.
        engine::DispatchQueue::Main().Clear();
        engine::AudioDevice::Install(nullptr);
        engine::Input::Reset();
        // Popups and game overs leave the scale at 0 or 0.1, which would slow the next user of the
        // static clock.
        engine::Time::SetTimeScale(1);
        StageControl::GAME_SPEED = 1;
        UIControl::isPaused = false;
        UIControl::requestPausePopup = false;
        DataControl::ResetSavedValues();
    }

    void BuildSound() {
        auto* o = scene->CreateObject("Sound");
        sound = o->Add<SoundControl>();
        auto* source = o->CreateChild("UISource")->Add<engine::AudioSource>();
        sound->uiSource = source;
        // 22050 samples at 44100 Hz on one channel make half a second of sound. ButtonSounds
        // counts plays by the clip name "button", so the two must stay the same.
        sound->button_sound =
            engine::AudioClip::FromFloat("button", std::vector<float>(22050, 0.1f), 44100, 1);
    }

    StageControl* BuildStage() { return scene->Spawn(runtest::FixtureStageTemplate())->Get<StageControl>(); }

    // Wires by hand the references UIControl works with. Popups are given as templates, and their
    // names are what Count looks for, so renaming one here also means changing the tests.
    engine::Template HudTemplate() {
        return engine::Template("HUD", [this](engine::SceneObject& root) {
            root.Add<engine::UIRect>();
            auto* ui = root.Add<UIControl>();
            engine::SceneObject* title = root.CreateChild("Title");
            TitleTemplate().BuildInto(*title);
            title->SetActive(false);  // UIControl shows it on creation
            ui->maintitle = title;
            auto* ingame = root.CreateChild("Ingame");
            ingame->SetActive(false);
            ui->ingameUI = ingame;
            ui->score = Rect(*ingame, "Score")->sceneObject().Add<engine::UIText>();
            auto* best = Rect(*ingame, "Best");
            // The text is added before the font handle on the same object, as for the coin labels
            // below.
            best->sceneObject().Add<engine::UIText>();
            ui->bestScore = best->sceneObject().Add<UI_customFontHandle>();
            auto* coin = Rect(*ingame, "IngameCoin");
            coin->sceneObject().Add<engine::UIText>();
            ui->ingameCoin = coin->sceneObject().Add<UI_customFontHandle>();
            ui->feverGaugePosition = &Rect(*ingame, "FeverPos")->sceneObject().node();
            ui->feverGauge = Image(*ingame, "Gauge");
            ui->feverGauge->SetFillAmount(0.7f);
            ui->feverGaugeWhite = Image(*ingame, "GaugeWhite");
            ui->feverAnimPos = Rect(*ingame, "FeverBanner");
            // The offer is spawned under this node, so tests compare its parent with it.
            ui->ingameMidPopup = &Rect(root, "MidPopup", {0, 50})->sceneObject().node();
            auto* shop = root.CreateChild("Shop");
            ui->skinUI = shop;
            auto* userCoin = Rect(*shop, "UserCoin");
            userCoin->sceneObject().Add<engine::UIText>();
            ui->userCoin = userCoin->sceneObject().Add<UI_customFontHandle>();
            BuildShop(*shop);
            ui->debugScreen = Rect(root, "Debug")->sceneObject().Add<engine::UIText>();
            // Derived fixtures may replace the prefabs after SetUp, as long as they do so before
            // the popup is opened.
            ui->retryPrefab = RetryTemplate();
            ui->pausePopupPrefab = DimmedPopupTemplate<UI_pauseGamePopup>("PausePopup");
            ui->offpopupPrefab = DimmedPopupTemplate<UI_quitGamePopup>("QuitPopup");
            ui->moreGamesPopupPrefab =
                engine::Template("MoreGames", [](engine::SceneObject& r) { r.Add<UI_moreGamesPopup>(); });
            // Only the popup component, with no card or buttons wired; a test of the card has to
            // supply a fuller template.
            ui->gameoverPrefab =
                engine::Template("GameOverPopup", [](engine::SceneObject& r) { r.Add<UI_GameOverPopup>(); });
            ui->devoptionPrefab = engine::Template(
                "DevPanel", [](engine::SceneObject& r) { r.node().SetLocalPosition(engine::Vec3(3, 4, 0)); });
        });
    }

    // The skin shop with its preview rig (it switches itself off on creation).
    static void BuildShop(engine::SceneObject& shop) {
        shop.Add<engine::UIRect>();
        auto* control = shop.Add<UI_skinControl>();
        auto* preview = shop.CreateChild("Preview");
        auto* skin = preview->Add<SkinControl>();
        auto* rig = preview->CreateChild("Rig");
        // The camera is a child of the rig, so turning the rig swings the camera around it. The
        // plate is the rig's sibling and stays still.
        skin->cameraRot = &rig->node();
        skin->skinCamera = rig->CreateChild("SkinCamera")->Add<engine::Camera>();
        skin->skinPlate = &preview->CreateChild("Plate")->node();
        control->skincontrol = skin;
        control->skinCurtain = Image(shop, "Curtain");
        // The rotator shares the curtain's object, and with it the curtain's rect.
        control->skinCurtain->sceneObject().Add<UI_skinRotator>();
        control->skinList = Rect(shop, "SkinList", {0, 200});
        control->returnButton = Rect(shop, "Return", {-400, -60});
        control->coins = Rect(shop, "Coins", {400, -60});
    }

    // --- stepping ---
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Input is moved on before every step, so a key pressed for one frame is not carried
            // through the rest of the loop.
            engine::Input::BeginFrame();
            scene->Frame(kFrame);
        }
    }
    // Rounds to the nearest whole frame: 0.35 s is 15.75 frames, so 16 are stepped, and anything
    // under half a frame steps none. This is real time; at time scale 0.1 a call with 1.6 moves
    // game time by only 0.16 s.
    void Seconds(float s) { Frames(static_cast<int>(s * 45.0f + 0.5f)); }
    void Back() {
        engine::Input::BeginFrame();
        // The press has to fall between BeginFrame and Frame. Calling Frames() after it would
        // begin a new input frame before the scene had seen the key.
        input->Back();
        scene->Frame(kFrame);
    }
    void Focus(bool focused) {
        // The change is only queued here; the frame stepped next delivers it.
        scene->QueueFocus(focused);
        Frames();
    }
    void MakeVideoReady() {
        ads.CompleteRewardedLoad();
        // One frame lets SocialControl take up the finished load before its flag is checked.
        Frames();
        // A failed ASSERT leaves only this helper; the calling test carries on with the failure
        // recorded.
        ASSERT_TRUE(SocialControl::isRewardedVideoAvailable);
    }

    // --- looking ---
    // Live objects with this name anywhere in the scene.
    int Count(const std::string& name) const {
        int n = 0;
        // Starts from every root, so popups are found wherever they are parented. Inactive objects
        // count as well, since only destroyed ones are left out.
        for (const engine::SceneObject* root : scene->roots()) n += CountUnder(*root, name);
        return n;
    }
    static int CountUnder(const engine::SceneObject& o, const std::string& name) {
        int n = (o.name() == name && !o.isDestroyed()) ? 1 : 0;
        for (const engine::Node* c : o.node().children()) n += CountUnder(c->object(), name);
        return n;
    }
    template <class T>
    T* Find() const {
        // Returns the first live match in root order, or null. Destroyed objects can stay in the
        // tree for a while, hence the check; with two live popups of one type, a caller cannot
        // choose between them.
        for (const engine::SceneObject* root : scene->roots()) {
            std::vector<T*> all;
            root->GetAllInChildren<T>(all);
            for (T* t : all)
                if (!t->sceneObject().isDestroyed()) return t;
        }
        return nullptr;
    }
    // Counts from the start of the test, since SetUp installs a new device. Tests that care about
    // one action compare the number before and after it.
    int ButtonSounds() const {
        int n = 0;
        for (const auto& c : audio->calls())
            n += c.kind == engine::NullAudioDevice::Call::Kind::Play && c.clip == "button";
        return n;
    }
    int Analytics(const std::string& name) const {
        int n = 0;
        // The comparison adds 1 for a matching row and 0 otherwise, so an event that was never
        // logged gives 0.
        for (const auto& row : analyticsTable.Rows()) n += row.name == name;
        return n;
    }
    UI_titleControl* Title() const { return hud->maintitle->Get<UI_titleControl>(); }

    CountingPrefs prefs;
    platform::FakeHaptics haptics;
    // Not owned: the installed AudioDevice holds it, and it is gone once TearDown installs null.
    engine::NullAudioDevice* audio = nullptr;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::HeadlessInput> input;
    // This and the pointers below belong to objects in the scene and are dead once TearDown has
    // reset it.
    SoundControl* sound = nullptr;
    DataControl* data = nullptr;
    SocialControl* socialControl = nullptr;
    StageControl* stage = nullptr;
    UIControl* hud = nullptr;
};

}  // namespace uitest
