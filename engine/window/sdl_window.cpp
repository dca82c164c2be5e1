// Window: SDL video and GL context set-up, the letterboxed game area, the event pump into engine::Input and
// the scene, screenshots and frame pacing.
#include "engine/window/sdl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <ctime>

#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/gfx/gl_renderer.h"
#include "engine/gfx/png_file.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/input/sdl_rumble.h"
#include "engine/ui/ui_canvas.h"

namespace engine {
namespace {

SDL_Window* Sdl(void* w) {
    return static_cast<SDL_Window*>(w);
}

Key MapKey(SDL_Keycode k, SDL_Scancode sc) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_AC_BACK:
            return Key::Back;
        default:
            break;
    }
    return sc == SDL_SCANCODE_AC_BACK ? Key::Back : Key::Unknown;
}

std::uint8_t MapMods(Uint16 mod) {
    std::uint8_t m = kModNone;
    if (mod & KMOD_SHIFT) m |= kModShift;
    if (mod & KMOD_CTRL) m |= kModCtrl;
    if (mod & KMOD_ALT) m |= kModAlt;
    return m;
}

// SDL finger ids are large numbers; the engine's touch ids are 1 and up, reused once a finger lifts.
std::array<SDL_FingerID, Input::kMaxTouches> fingers{};
std::array<bool, Input::kMaxTouches> fingerUsed{};

int FingerSlot(SDL_FingerID id, bool create) {
    for (int i = 0; i < Input::kMaxTouches; ++i) {
        if (fingerUsed[static_cast<std::size_t>(i)] && fingers[static_cast<std::size_t>(i)] == id) return i;
    }
    if (!create) return -1;
    for (int i = 0; i < Input::kMaxTouches; ++i) {
        if (!fingerUsed[static_cast<std::size_t>(i)]) {
            fingerUsed[static_cast<std::size_t>(i)] = true;
            fingers[static_cast<std::size_t>(i)] = id;
            return i;
        }
    }
    return -1;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    // On X11, SDL's GLX start builds a throwaway context to read the extensions before the window's own;
    // its EGL start does not. EGL first, then GLX where EGL cannot make the window; a player's own
    // SDL_VIDEO_X11_FORCE_EGL is followed as it is.
    if (SDL_getenv(SDL_HINT_VIDEO_X11_FORCE_EGL)) return OpenWith(options, error);
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    std::string eglWhy;
    if (auto w = OpenWith(options, &eglWhy)) return w;
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
    return OpenWith(options, error);
}

std::unique_ptr<Window> Window::OpenWith(const WindowOptions& options, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::unique_ptr<Window>();
    };
    SDL_SetHint(SDL_HINT_VIDEODRIVER, options.videoDriver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return fail(std::string("no display (video drivers tried: ") + options.videoDriver +
                    "): " + SDL_GetError());
    }
    // Keep the GL driver loaded for the life of the process (one more reference that is never given back):
    // unloading Mesa when a window closes gains nothing and turns its allocations into leaks of an unknown
    // module that no sanitizer suppression can name.
    SDL_GL_LoadLibrary(nullptr);
#ifdef __EMSCRIPTEN__
    const int glMajor = 3, glMinor = 0, glProfile = SDL_GL_CONTEXT_PROFILE_ES;  // WebGL 2
#else
    const int glMajor = 3, glMinor = 3, glProfile = SDL_GL_CONTEXT_PROFILE_CORE;
#endif
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, glMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, glMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, glProfile);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    std::unique_ptr<Window> w(new Window());
    w->rumble_ = std::make_unique<Rumble>();
    w->aspect_ = options.aspect > 0 ? options.aspect : 9.0f / 16.0f;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (!w->window_) return fail(std::string("cannot create the window: ") + SDL_GetError());
    w->context_ = SDL_GL_CreateContext(Sdl(w->window_));
    if (!w->context_) return fail(std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(Sdl(w->window_), w->context_);
    if (epoxy_gl_version() < glMajor * 10 + glMinor) return fail("OpenGL 3.3 is not available");
    SDL_GL_SetSwapInterval(0);  // the loop paces itself
    const char* driver = SDL_GetCurrentVideoDriver();
    w->driver_ = driver ? driver : "";
    w->lastTicks_ = SDL_GetPerformanceCounter();
    w->MeasureArea();  // engine::Screen follows from the first pump: the game may be built meanwhile
    return w;
}

Window::~Window() {
    rumble_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(Sdl(window_));
    if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::StartControllers() {
    if (controllersStarted_) return;
    controllersStarted_ = true;
    // Controllers are optional: without them there is simply no rumble. Pads already plugged in arrive
    // as added devices at the next pump.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Line(std::string("controllers off: ") + SDL_GetError());
        controllersStarted_ = false;
    }
}

void Window::UpdateArea() {
    MeasureArea();
    Screen::SetSize(static_cast<int>(area_.z), static_cast<int>(area_.w));
}

void Window::MeasureArea() {
    SDL_GL_GetDrawableSize(Sdl(window_), &drawableW_, &drawableH_);
    SDL_GetWindowSize(Sdl(window_), &windowW_, &windowH_);
    const float w = static_cast<float>(std::max(drawableW_, 1)),
                h = static_cast<float>(std::max(drawableH_, 1));
    float aw = w, ah = h;
    if (w / h > aspect_) {
        aw = std::round(h * aspect_);
    } else {
        ah = std::round(w / aspect_);
    }
    area_ = Vec4(std::floor((w - aw) * 0.5f), std::floor((h - ah) * 0.5f), aw, ah);
}

Vec2 Window::ToGamePixels(float windowX, float windowY) const {
    // Window coordinates (top-left origin, maybe smaller than the drawable on high-DPI screens) to game
    // area pixels with the origin at the bottom-left.
    const float sx = windowW_ > 0 ? static_cast<float>(drawableW_) / static_cast<float>(windowW_) : 1;
    const float sy = windowH_ > 0 ? static_cast<float>(drawableH_) / static_cast<float>(windowH_) : 1;
    const float px = windowX * sx, py = static_cast<float>(drawableH_) - windowY * sy;
    return {px - area_.x, py - area_.y};
}

Vec2 Window::ToWindowPoint(Vec2 gamePixels) const {
    const float sx = drawableW_ > 0 ? static_cast<float>(windowW_) / static_cast<float>(drawableW_) : 1;
    const float sy = drawableH_ > 0 ? static_cast<float>(windowH_) / static_cast<float>(drawableH_) : 1;
    return {(gamePixels.x + area_.x) * sx, (static_cast<float>(drawableH_) - gamePixels.y - area_.y) * sy};
}

void Window::PumpEvents(Scene& scene) {
    frameStart_ = SDL_GetPerformanceCounter();
    Input::BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(&e, scene);
    UpdateArea();
    const int aw = static_cast<int>(area_.z), ah = static_cast<int>(area_.w);
    if (auto* canvas = scene.GetSystem<UICanvas>()) canvas->SetWindowSize(aw, ah);
    if (auto* renderer = scene.GetSystem<GlRenderer>()) {
        renderer->SetTarget(static_cast<int>(area_.x), static_cast<int>(area_.y), aw, ah);
    }
    rumble_->Update(SDL_GetTicks64());
    AudioDevice::Current().Update();
}

void Window::SetAway(bool away, Scene& scene) {
    if (away == away_) return;
    away_ = away;
    if (away) Input::ReleaseAll();  // a brake held when the focus went is let go
    scene.QueueFocus(!away);
}

void Window::WaitForEvent(int timeoutMs) {
    SDL_WaitEventTimeout(nullptr, timeoutMs);
}

namespace {
const SDL_Event& AsSdl(const void* event) {
    return *static_cast<const SDL_Event*>(event);
}
}  // namespace

void Window::HandleEvent(const void* event, Scene& scene) {
    const SDL_Event& e = AsSdl(event);
    switch (e.type) {
        case SDL_QUIT:
            Input::ReleaseAll();
            scene.RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event, scene);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
            HandleMouse(event);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(event);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event);
            break;
        case SDL_TEXTINPUT:
            Input::FeedText(e.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            rumble_->ControllerAdded(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            rumble_->ControllerRemoved(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            HandleControllerButton(event);
            break;
        default:
            break;
    }
}

void Window::HandleWindowEvent(const void* event, Scene& scene) {
    switch (AsSdl(event).window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            SetAway(true, scene);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!minimised_) SetAway(false, scene);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimised_ = true;
            SetAway(true, scene);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            minimised_ = false;
            // Back on screen; the player is back once the window has the focus again.
            if (SDL_GetWindowFlags(Sdl(window_)) & SDL_WINDOW_INPUT_FOCUS) SetAway(false, scene);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateArea();
            break;
        default:
            break;
    }
}

// The left button is the mouse's one pointer; touches that SDL also reports as mouse events are skipped
// (they arrive as fingers).
void Window::HandleMouse(const void* event) {
    const SDL_Event& e = AsSdl(event);
    if (e.type == SDL_MOUSEMOTION) {
        if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK)) {
            Input::FeedPointerMove(Input::kMousePointerId, ToGamePixels(static_cast<float>(e.motion.x),
                                                                        static_cast<float>(e.motion.y)));
        }
        return;
    }
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
    const Vec2 p = ToGamePixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        Input::FeedPointerDown(Input::kMousePointerId, p);
    } else {
        Input::FeedPointerUp(Input::kMousePointerId, p);
    }
}

void Window::HandleFinger(const void* event) {
    const SDL_Event& e = AsSdl(event);
    const int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
    if (slot < 0) return;
    const Vec2 p =
        ToGamePixels(e.tfinger.x * static_cast<float>(windowW_), e.tfinger.y * static_cast<float>(windowH_));
    if (e.type == SDL_FINGERDOWN) {
        Input::FeedPointerDown(slot + 1, p);
    } else if (e.type == SDL_FINGERMOTION) {
        Input::FeedPointerMove(slot + 1, p);
    } else {
        Input::FeedPointerUp(slot + 1, p);
        fingerUsed[static_cast<std::size_t>(slot)] = false;
    }
}

// F11 (full screen) and F12 (a screenshot) belong to the window and never reach the game.
void Window::HandleKey(const void* event) {
    const SDL_Event& e = AsSdl(event);
    const Key k = MapKey(e.key.keysym.sym, e.key.keysym.scancode);
    if (e.type == SDL_KEYUP) {
        if (k != Key::Unknown && k != Key::F11 && k != Key::F12) Input::FeedKeyUp(k);
        return;
    }
    if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
        SetFullscreen(!fullscreen_);
        return;
    }
    if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) {
        char name[64];
        const std::time_t now = std::time(nullptr);
        std::strftime(name, sizeof name, "trundlo-%Y%m%d-%H%M%S.png", std::localtime(&now));
        RequestScreenshot(name);
        return;
    }
    if (k != Key::Unknown) Input::FeedKeyDown(k, MapMods(e.key.keysym.mod), e.key.repeat != 0);
}

void Window::HandleControllerButton(const void* event) {
    const SDL_Event& e = AsSdl(event);
    Key k = Key::Unknown;
    if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) k = Key::GamepadA;
    if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) k = Key::GamepadB;
    if (k == Key::Unknown) return;
    if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        Input::FeedKeyDown(k);
    } else {
        Input::FeedKeyUp(k);
    }
}

void Window::RequestScreenshot(const std::string& path) {
    screenshotPath_ = path;
    screenshotWritten_ = false;
}

void Window::Present(Scene& scene) {
    const bool shot = !screenshotPath_.empty();
    if (shot) {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        GlRenderer* renderer = scene.GetSystem<GlRenderer>();
        if (renderer && renderer->stats().worldScale < 1) renderer->RenderFullScale(scene);
        if (renderer && renderer->ReadPixels(rgba, w, h) && WritePng(screenshotPath_, rgba, w, h)) {
            Log::Line("screenshot saved: " + screenshotPath_);
            screenshotWritten_ = true;
        } else if (!renderer) {
            Log::Line("screenshot not written: nothing renders this scene");
        }
        screenshotPath_.clear();
    }
    SDL_GL_SwapWindow(Sdl(window_));
    // The frame's work, without the pacing sleep before it: what the renderer's scale answers to. The
    // swap waits for a software rasteriser to finish, so its pixels are inside.
    // A screenshot's frame drew twice and is no measure.
    if (auto* renderer = scene.GetSystem<GlRenderer>(); renderer && frameStart_ != 0 && !shot) {
        const Uint64 now = SDL_GetPerformanceCounter();
        renderer->ReportFrameTime(static_cast<double>(now - frameStart_) /
                                  static_cast<double>(SDL_GetPerformanceFrequency()));
    }
}

float Window::PaceFrame() {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const int fps = Time::targetFrameRate();
    if (fps > 0) {
        const Uint64 frame = freq / static_cast<Uint64>(fps);
        const Uint64 due = lastTicks_ + frame;
        Uint64 now = SDL_GetPerformanceCounter();
        if (now < due) {
            // Sleep most of the wait, then spin the last millisecond for an even beat.
            const Uint64 ms = (due - now) * 1000 / freq;
            if (ms > 1) SDL_Delay(static_cast<Uint32>(ms - 1));
            while ((now = SDL_GetPerformanceCounter()) < due) {
            }
        }
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const float dt = static_cast<float>(static_cast<double>(now - lastTicks_) / static_cast<double>(freq));
    lastTicks_ = now;
    return dt > 0 ? dt : 1e-4f;
}

bool Window::SetIcon(const std::vector<unsigned char>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        return false;
    // SDL copies the pixels into the window manager's property; the surface only borrows them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba.data()), width,
                                                              height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Line(std::string("window icon not set: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(Sdl(window_), surface);
    SDL_FreeSurface(surface);
    return true;
}

void Window::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(Sdl(window_), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        fullscreen_ = fullscreen;
    }
    UpdateArea();
}

}  // namespace engine
