// The window's event pump on SDL's offscreen driver: quit, focus, mouse and keys reach the scene and
// engine::Input in game-area pixels, F12 writes a screenshot, and a wide window letterboxes the game area.
#include "engine/window/sdl_window.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "engine/core/core.h"
#include "engine/gfx/gl_renderer.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/input/sdl_rumble.h"
#include "engine/ui/ui_canvas.h"

namespace {

class FocusProbe : public engine::Behaviour {
public:
    void OnFocus(bool focused) override { seen.push_back(focused); }
    std::vector<bool> seen;
};

class SdlWindowTest : public ::testing::Test {
protected:
    void Open(int w, int h) {
        engine::Time::Reset();
        engine::Input::Reset();
        engine::WindowOptions o;
        o.width = w;
        o.height = h;
        o.hidden = true;
        o.videoDriver = "offscreen";
        std::string why;
        window = engine::Window::Open(o, &why);
        if (!window) GTEST_SKIP() << "no GL context here: " << why;
        scene = std::make_unique<engine::Scene>();
        canvas = scene->AddSystem<engine::UICanvas>();
        renderer = scene->AddSystem<engine::GlRenderer>();
        window->PumpEvents(*scene);
    }
    void TearDown() override {
        scene.reset();
        window.reset();
        engine::Screen::Reset();
        engine::Input::Reset();
    }
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Scene> scene;
    engine::UICanvas* canvas = nullptr;
    engine::GlRenderer* renderer = nullptr;
};

TEST_F(SdlWindowTest, EventsReachTheSceneAndInput) {
    Open(540, 960);
    auto* probe = scene->CreateObject("probe")->Add<FocusProbe>();
    EXPECT_EQ(window->driver(), "offscreen");

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = 0;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 160;  // from the top
    Push(down);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    Push(key);
    window->PumpEvents(*scene);
    ASSERT_EQ(engine::Input::touchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).position, engine::Vec2(100, 800));  // origin bottom-left
    EXPECT_TRUE(engine::Input::GetKey(engine::Key::Space));
    scene->Frame(1.0f / 45);
    ASSERT_EQ(probe->seen.size(), 1u);
    EXPECT_FALSE(probe->seen[0]);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    window->PumpEvents(*scene);
    EXPECT_TRUE(scene->quitRequested());
    EXPECT_EQ(engine::Input::touchCount(), 0) << "quitting lets go of every pointer";
}

// The player leaves by the focus going elsewhere or by minimising, and comes back with the focus: each
// change reaches the scene once, whichever events carry it, and away() tells the loop to rest meanwhile.
TEST_F(SdlWindowTest, LeavingAndComingBackReachTheSceneOnceEach) {
    Open(540, 960);
    auto* probe = scene->CreateObject("probe")->Add<FocusProbe>();
    struct Step {
        Uint8 event;
        bool away;
        std::vector<bool> seen;  // every focus change delivered so far
    };
    const Step steps[] = {
        {SDL_WINDOWEVENT_FOCUS_GAINED, false, {}},  // it had the focus already
        {SDL_WINDOWEVENT_FOCUS_LOST, true, {false}},
        {SDL_WINDOWEVENT_MINIMIZED, true, {false}},
        {SDL_WINDOWEVENT_RESTORED, true, {false}},  // on screen, the focus not given back yet
        {SDL_WINDOWEVENT_FOCUS_GAINED, false, {false, true}},
        {SDL_WINDOWEVENT_MINIMIZED, true, {false, true, false}},     // minimised without losing the focus
        {SDL_WINDOWEVENT_FOCUS_GAINED, true, {false, true, false}},  // not back while minimised
        {SDL_WINDOWEVENT_RESTORED, true, {false, true, false}},
        {SDL_WINDOWEVENT_FOCUS_GAINED, false, {false, true, false, true}},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = 0;
        e.window.event = steps[i].event;
        Push(e);
        window->PumpEvents(*scene);
        scene->Frame(1.0f / 45);
        EXPECT_EQ(window->away(), steps[i].away);
        EXPECT_EQ(probe->seen, steps[i].seen);
    }
}

TEST_F(SdlWindowTest, F12WritesTheFrameToAPng) {
    Open(540, 960);
    const std::filesystem::path dir = std::filesystem::path(TRUNDLO_BINARY_DIR) / "shots";
    std::filesystem::create_directories(dir);
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    for (const auto& f : std::filesystem::directory_iterator(dir)) std::filesystem::remove(f.path());
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F12;
    Push(key);
    window->PumpEvents(*scene);
    scene->Frame(1.0f / 45);
    window->Present(*scene);
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(window->screenshotWritten());
    int pngs = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
        pngs += f.path().extension() == ".png" && std::filesystem::file_size(f.path()) > 100;
    }
    EXPECT_EQ(pngs, 1);
    // F12 is the window's own key: the game does not see it.
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::Key::F12));
}

TEST_F(SdlWindowTest, AWideWindowLetterboxesTheGameArea) {
    Open(1200, 960);
    const engine::Vec4 area = window->gameArea();
    EXPECT_EQ(area.z, 540);
    EXPECT_EQ(area.w, 960);
    EXPECT_EQ(area.x, 330);
    EXPECT_EQ(engine::Screen::width(), 540);
    EXPECT_EQ(canvas->windowSize(), engine::Vec2(540, 960));
    // A click in the middle of the window is the middle of the game area.
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 600;
    down.button.y = 480;
    SDL_PushEvent(&down);
    window->PumpEvents(*scene);
    ASSERT_EQ(engine::Input::touchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).position, engine::Vec2(270, 480));
    // Frame pacing sleeps to the target rate.
    engine::Time::SetTargetFrameRate(45);
    window->PaceFrame();
    const float dt = window->PaceFrame();
    EXPECT_GT(dt, 0.020f);
    EXPECT_LT(dt, 0.040f);
}

// The game may be built on another thread while the window opens: the window tells engine::Screen its
// game area from the first pump, not before.
TEST_F(SdlWindowTest, TheScreenLearnsTheGameAreaFromTheFirstPump) {
    engine::Screen::SetSize(7, 7);
    engine::WindowOptions o;
    o.width = 1200;
    o.height = 960;
    o.hidden = true;
    o.videoDriver = "offscreen";
    std::string why;
    window = engine::Window::Open(o, &why);
    if (!window) GTEST_SKIP() << "no GL context here: " << why;
    EXPECT_EQ(engine::Screen::width(), 7);
    EXPECT_EQ(engine::Screen::height(), 7);
    scene = std::make_unique<engine::Scene>();
    window->PumpEvents(*scene);
    EXPECT_EQ(engine::Screen::width(), 540);
    EXPECT_EQ(engine::Screen::height(), 960);
}

TEST_F(SdlWindowTest, IconTakesPixelsThatFillItsSize) {
    Open(540, 960);
    if (!window) return;
    EXPECT_TRUE(window->SetIcon(std::vector<unsigned char>(16 * 16 * 4, 200), 16, 16));
    EXPECT_FALSE(window->SetIcon(std::vector<unsigned char>(16 * 15 * 4, 200), 16, 16));
    EXPECT_FALSE(window->SetIcon({}, 0, 0));
}

// Controllers are looked for only once asked (after the first picture), once, and let go with the window.
TEST_F(SdlWindowTest, ControllersStartWhenAskedOnceAndEndWithTheWindow) {
    const bool before = SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0;
    Open(540, 960);
    if (!window) return;
    EXPECT_FALSE(window->controllersStarted());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0, before) << "opening the window leaves them alone";
    window->StartControllers();
    window->StartControllers();
    EXPECT_TRUE(window->controllersStarted());
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    window->PumpEvents(*scene);  // pads plugged in arrive as events; none here
    EXPECT_EQ(window->rumble().controllerCount(), 0);
    scene.reset();
    window.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0, before) << "started once, ended once";
}

}  // namespace
