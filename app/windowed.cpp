// The windowed loop: pump events, pace, run the session's frame, present.
#include "app/windowed.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "app/compose_cache.h"
#include "app/headless_driver.h"
#include "app/session.h"
#include "app/start_log.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/sdl_audio_opening.h"
#include "engine/core/core.h"
#include "engine/gfx/font.h"
#include "engine/gfx/gl_program_cache.h"
#include "engine/gfx/gl_renderer.h"
#include "engine/gfx/picture_atlas.h"
#include "engine/ui/ui_text.h"
#include "engine/window/gl_driver_warmup.h"
#include "engine/window/sdl_window.h"
#include "platform/rumble_haptics.h"
#include "scene/art/icon.h"

namespace app {
namespace {

// A phone stops the app while another one has the screen. A window the player has left (another window
// took the focus, or it was minimised) does the same: the frame that tells the game runs (its focus hook
// saves the record and asks for the pause popup on return), then no frame runs until the player is back,
// so a run cannot go on, nor a continue offer count down, unattended. Returns true after such a rest.
class AwayRest {
public:
    bool Before(engine::Window& window, engine::Scene& scene) {
        if (!window.away()) {
            told_ = false;
            return false;
        }
        if (!told_) {
            told_ = true;  // this frame delivers the focus loss
            return false;
        }
        engine::AudioDevice::Current().SetPaused(true);  // the sound stops with the game
        while (window.away() && !scene.quitRequested()) {
            window.WaitForEvent(100);
            window.PumpEvents(scene);
        }
        engine::AudioDevice::Current().SetPaused(false);
        told_ = false;
        return true;
    }

private:
    bool told_ = false;
};

// Whether a file can be written at path, tried by opening it for appending (nothing existing changes; a
// file made by the test is removed again). Empty when it can, else the system's reason.
std::string CannotWrite(const std::string& path) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(path, ec);
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return errno != 0 ? std::strerror(errno) : "cannot be opened";
    std::fclose(f);
    if (!existed) std::filesystem::remove(path, ec);
    return {};
}

// The glyphs of every label of the first scene, baked where the scene is made (the session's worker), so
// that the first frame only draws them.
void BakeLabels(engine::Scene& scene) {
    std::vector<engine::UIText*> labels;
    for (engine::SceneObject* root : scene.roots()) root->GetAllInChildren<engine::UIText>(labels, false);
    engine::FontLibrary& fonts = engine::FontLibrary::Shared();
    for (const engine::UIText* label : labels) {
        for (const engine::TextRun& run : label->runs()) fonts.Prebake(run.text, run.style.bold);
    }
}

// What the window's first picture does not wait for, started once it is up and finished between frames:
// the game controllers, the icon (drawn on a worker, then handed to the window manager) and the sound
// card (opened on a worker; the loading overlay is silent).
class AfterFirstPresent {
public:
    explicit AfterFirstPresent(engine::Window& window) : window_(window) {}

    // After each present.
    void Step() {
        if (!audio_) {
            window_.StartControllers();
            icon_ = std::async(std::launch::async, [] { return scene::icon::Pixels(kIconSize); });
            audio_.emplace();
            return;
        }
        if (icon_.valid() && icon_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            window_.SetIcon(icon_.get(), kIconSize, kIconSize);
        audio_->InstallIfOpened();
    }

private:
    static constexpr int kIconSize = 128;
    engine::Window& window_;
    std::future<std::vector<unsigned char>> icon_;
    std::optional<engine::SdlAudioOpening> audio_;
};

// The game's folder in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache): the driver's binaries of
// the game's programs and the compiled compose table are kept there; losing them costs one slower start,
// never anything saved. Empty when neither is usable.
std::filesystem::path CacheFolder() {
    for (const auto& [variable, below] : {std::pair{"XDG_CACHE_HOME", ""}, std::pair{"HOME", ".cache"}}) {
        const char* value = std::getenv(variable);
        if (value && *value && std::filesystem::path(value).is_absolute())
            return std::filesystem::path(value) / below / "trundlo";
    }
    return {};
}

int ScreenshotFailed(const std::string& path, const std::string& why) {
    std::cerr << "trundlo: cannot write the screenshot " << path << ": " << why << "\n";
    return 2;
}

}  // namespace

int RunWindowed(const Options& options) {
    // Refused before a window opens, so a typo in the path never leaves a window waiting for nothing.
    if (!options.screenshot.empty()) {
        if (const std::string why = CannotWrite(options.screenshot); !why.empty())
            return ScreenshotFailed(options.screenshot, why);
    }
    // Opening the window and its GL context is the longest wait of the start, and it must happen on this
    // thread; what needs neither is made meanwhile: the GL driver loaded on one worker, the session
    // (settings, database, the loading overlay with its glyphs, the picture page) on another, the fonts
    // mapped (the renderer takes the shared library) on a third. What the first picture does not need
    // waits for it: the controllers, the window's icon and the sound card (see AfterFirstPresent).
    const std::filesystem::path cache = CacheFolder();
    UseComposeCache(cache);  // first: it sets the environment, which no thread may be reading
    engine::GlDriverWarmup driver;
    const std::filesystem::path programs = cache.empty() ? cache : cache / "programs";
    engine::gl::ProgramCache::SetFolder(programs);
    engine::WindowOptions windowOptions;
    std::string sessionError;
    std::future<std::unique_ptr<Session>> opening = std::async(
        std::launch::async, [&options, &sessionError, w = windowOptions.width, h = windowOptions.height] {
            std::unique_ptr<Session> s = Session::Open(options, w, h, sessionError);
            StartLog::Mark("session-opened");
            if (s) {
                s->Boot();
                StartLog::Mark("session-booted");
                BakeLabels(s->scene());
                // The picture page (4 MB of zeroed pixels) is made here rather than in the first frame.
                engine::PictureAtlas::Main();
                StartLog::Mark("session-ready");
            }
            return s;
        });
    std::future<void> fontsMapped = std::async(std::launch::async, [] {
        engine::FontLibrary::Shared();
        StartLog::Mark("fonts-mapped");
    });
    std::string error;
    StartLog::Mark("workers-started");
    auto window = engine::Window::Open(windowOptions, &error);
    StartLog::Mark("window-opened");
    if (!window) {
        std::cerr << "trundlo: cannot open a window: " << error
                  << "\n(no display? `trundlo --headless` runs the game without one)\n";
        return 1;
    }
    driver.Release();
    fontsMapped.wait();
    std::unique_ptr<Session> session = opening.get();
    StartLog::Mark("session-taken");
    if (!session) {
        std::cerr << "trundlo: " << sessionError << "\n";
        return 2;
    }
    engine::GlRenderer* renderer = session->scene().AddSystem<engine::GlRenderer>();
    if (!renderer->ok()) {
        std::cerr << "trundlo: the renderer could not start: " << renderer->error() << "\n";
        return 1;
    }
    StartLog::Mark("renderer-made");
    session->UseHaptics(std::make_unique<platform::RumbleHaptics>(window->rumble()));
    AfterFirstPresent later(*window);
    // Sounds stop with the window: the device goes before the session's sources do.
    struct SilenceAtExit {
        ~SilenceAtExit() { engine::AudioDevice::Install(nullptr); }
    } silenceAtExit;
    engine::Scene& scene = session->scene();
    const bool capture = !options.screenshot.empty();
    const int plainShotFrame = options.screenshotFrame > 0 ? options.screenshotFrame : 90;
    if (!options.script.empty() || options.autoplay) {
        // A script or the bot plays in the window at the game's fixed frame time, paced to real time.
        std::uint64_t frame = 0;
        AwayRest away;
        HeadlessDriver::FrameHooks hooks;
        hooks.before = [&] {
            window->PumpEvents(scene);
            away.Before(*window, scene);
            if (capture && ++frame == static_cast<std::uint64_t>(options.screenshotFrame)) {
                window->RequestScreenshot(options.screenshot);
            }
        };
        bool shotMissed = false;
        hooks.after = [&] {
            if (frame == 1) StartLog::Mark("first-frame-built");
            window->Present(scene);
            if (frame == 1) StartLog::Mark("first-present");
            later.Step();
            if (capture && window->screenshotWritten()) scene.RequestQuit();
            if (capture && !window->screenshotWritten() &&
                frame == static_cast<std::uint64_t>(options.screenshotFrame)) {
                shotMissed = true;  // requested on this frame and not written: the write failed
                scene.RequestQuit();
            }
            if (!capture) window->PaceFrame();
        };
        HeadlessDriver driver(*session, options, std::move(hooks));
        const int code = driver.Run();
        if (shotMissed) return ScreenshotFailed(options.screenshot, "the write failed (see the line above)");
        if (capture && !window->screenshotWritten() && options.screenshotFrame == 0) {
            // no frame asked for: the picture is the moment the script ended
            window->PumpEvents(scene);
            window->RequestScreenshot(options.screenshot);
            session->Frame(1.0f / 45);
            window->Present(scene);
            if (!window->screenshotWritten())
                return ScreenshotFailed(options.screenshot, "the write failed (see the line above)");
        }
        if (capture && !window->screenshotWritten()) {
            std::cerr << "trundlo: the run ended before frame " << options.screenshotFrame
                      << "; no screenshot\n";
            return code ? code : 1;
        }
        return code;
    }
    std::uint64_t frames = 0;
    float dt = 1.0f / 45;
    AwayRest away;
    while (!scene.quitRequested()) {
        window->PumpEvents(scene);
        // The time spent away is no frame time: the first frame back is an ordinary one.
        if (away.Before(*window, scene)) dt = 1.0f / 45;
        if (scene.quitRequested()) break;
        if (capture && frames + 1 == static_cast<std::uint64_t>(plainShotFrame)) {
            window->RequestScreenshot(options.screenshot);
        }
        // A capture runs at the game's own pace, not the machine's, so the same frame shows the same moment.
        session->Frame(capture ? 1.0f / 45 : dt);
        if (frames == 0) StartLog::Mark("first-frame-built");
        window->Present(scene);
        if (frames == 0) StartLog::Mark("first-present");
        later.Step();
        ++frames;
        if (capture && window->screenshotWritten()) break;
        if (capture && frames >= static_cast<std::uint64_t>(plainShotFrame)) break;  // asked for, not written
        if (options.frames && frames >= *options.frames) break;
        dt = window->PaceFrame();
    }
    session->SaveOnQuit();
    if (capture && !window->screenshotWritten()) {
        if (frames < static_cast<std::uint64_t>(plainShotFrame))
            return ScreenshotFailed(options.screenshot,
                                    "the game ended before frame " + std::to_string(plainShotFrame));
        return ScreenshotFailed(options.screenshot, "the write failed (see the line above)");
    }
    return 0;
}

}  // namespace app
