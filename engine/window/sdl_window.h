// engine::Window: the SDL2 window with its OpenGL 3.3 core context, and the event pump that feeds the
// engine: pointers, keys and gamepads to engine::Input, focus changes (focus lost or gained, minimised or
// restored) to Scene::QueueFocus, quit to
// Scene::RequestQuit. Portrait 540 x 960 by default, resizable: the game keeps its 9:16 area letterboxed
// in the window (engine::Screen and the UI canvas see that area only). F11 toggles fullscreen, F12 saves a
// screenshot. Frame pacing sleeps to Time::targetFrameRate (vsync stays off).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Scene;
class GlRenderer;
class Rumble;

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "trundlo";
    bool resizable = true;
    bool hidden = false;
    // SDL video drivers to try, comma separated: "x11,wayland" refuses to run without a display (the
    // default), "offscreen" renders with EGL and no display at all (tests, headless screenshots).
    std::string videoDriver = "x11,wayland";
    // Width / height of the game area kept inside the window.
    float aspect = 9.0f / 16.0f;
};

class Window {
public:
    // The window and a current GL context, or null with the reason in error. Touches nothing of the
    // engine (engine::Screen follows the game area from the first PumpEvents), so the game may be built
    // on another thread while the window opens.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Step 1 of a frame: Input::BeginFrame, then every pending event. Also keeps engine::Screen, the
    // scene's UICanvas and its GlRenderer's target on the game area, steps rumble patterns and lets the
    // audio device free finished voices.
    void PumpEvents(Scene& scene);
    // Shows the frame just rendered (after Scene::Frame); saves a requested screenshot first (with the
    // world at full scale). Tells the renderer how long the frame's work took since the pump.
    void Present(Scene& scene);
    // Sleeps what is left of the frame at Time::targetFrameRate (none when it is not positive) and
    // returns the real seconds since the previous call: the unscaledDeltaTime of the next frame.
    float PaceFrame();

    // Writes the next presented frame to a PNG file (F12 asks for one with a time-stamped name).
    void RequestScreenshot(const std::string& path);
    // True once the last requested screenshot was written.
    bool screenshotWritten() const { return screenshotWritten_; }

    // The picture the desktop shows for the window (task bar, window switcher): width x height RGBA
    // pixels, rows from the top. False, keeping the icon it had, when the pixels do not fill that size.
    bool SetIcon(const std::vector<unsigned char>& rgba, int width, int height);

    void SetFullscreen(bool fullscreen);
    bool fullscreen() const { return fullscreen_; }
    // The game area inside the drawable, pixels from the bottom-left: x, y, width, height.
    Vec4 gameArea() const { return area_; }
    // The player is away: the window lost the input focus (another window took it) or was minimised or
    // hidden, and has not had the focus back since. A window that never had the focus is not away.
    bool away() const { return away_; }
    // Blocks until an event arrives or the timeout passes (the loop's rest while the player is away).
    void WaitForEvent(int timeoutMs);
    // A point of the game area (pixels from its bottom-left) in window coordinates (from the top-left).
    Vec2 ToWindowPoint(Vec2 gamePixels) const;
    // The video driver SDL picked ("x11", "offscreen", ...).
    const std::string& driver() const { return driver_; }
    // Rumble for attached controllers (owned by the window, which sees them come and go).
    Rumble& rumble() { return *rumble_; }
    // Starts watching game controllers (buttons and rumble); once only. Open leaves it out: looking
    // for pads costs the start a few milliseconds the first picture need not wait for.
    void StartControllers();
    bool controllersStarted() const { return controllersStarted_; }

private:
    Window() = default;
    // Open with the GL interface SDL's hints ask for.
    static std::unique_ptr<Window> OpenWith(const WindowOptions& options, std::string* error);
    // The drawable, the window and the game area read again; UpdateArea also tells engine::Screen.
    void MeasureArea();
    void UpdateArea();
    Vec2 ToGamePixels(float windowX, float windowY) const;
    // One SDL event (an SDL_Event, which this header does not name), handed to its kind's handler.
    void HandleEvent(const void* event, Scene& scene);
    void HandleWindowEvent(const void* event, Scene& scene);
    void HandleMouse(const void* event);
    void HandleFinger(const void* event);
    void HandleKey(const void* event);
    void HandleControllerButton(const void* event);
    // Focus changes reach the scene once each, whichever window events (focus, minimise, restore) carry
    // them.
    void SetAway(bool away, Scene& scene);

    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    std::string driver_;
    Vec4 area_{0, 0, 540, 960};
    int drawableW_ = 540, drawableH_ = 960;
    int windowW_ = 540, windowH_ = 960;
    float aspect_ = 9.0f / 16.0f;
    bool fullscreen_ = false;
    std::string screenshotPath_;
    bool screenshotWritten_ = false;
    std::uint64_t lastTicks_ = 0;
    std::uint64_t frameStart_ = 0;  // performance counter at the last pump: the start of a frame's work
    bool away_ = false;
    bool minimised_ = false;
    bool controllersStarted_ = false;
    std::unique_ptr<Rumble> rumble_;
};

}  // namespace engine
