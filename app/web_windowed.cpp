// The windowed game in a browser page: the same window, renderer, audio and session as on the desktop,
// with frames on the display's refresh. The page being hidden is a focus loss (the game pauses and
// saves, the save reaches the browser's storage at once), the browser's back gesture is the back key,
// and every change the game writes to its save folder is carried to persistent storage after the frame.
// With --frames N (the page's ?frame=N) the game steps at its own fixed frame time and holds still after
// frame N, so a screenshot of the page shows the same moment as the desktop's --screenshot.
#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>
#include <memory>

#include "app/session.h"
#include "app/telemetry.h"
#include "app/windowed.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/scene.h"
#include "engine/gfx/gl_renderer.h"
#include "engine/input/input.h"
#include "engine/input/key.h"
#include "engine/ui/headless_input.h"
#include "engine/window/sdl_window.h"
#include "engine/window/web_page.h"
#include "platform/local_platform.h"
#include "platform/rumble_haptics.h"

namespace app {
namespace {

constexpr float kFixedStep = 1.0f / 45;
// Longer gaps (a stalled tab) count as this much game time, as a window's first frame after a stall.
constexpr double kLongestStep = 1.0 / 3;

// Everything the page keeps for its life: the frame loop never returns, so nothing here is torn down
// except by SaveOnQuit when the page closes.
struct Page {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<Session> session;
    Telemetry telemetry;
    double lastTime = 0;
    std::uint64_t frames = 0;
    std::uint64_t holdAfter = 0;  // 0: play on
    bool backPending = false;
    bool hidden = false;
    bool ended = false;  // the player quit: the game is saved and stays still
    // What the last frames cost (milliseconds of work, not the refresh interval), for the state line.
    std::array<double, 120> frameMs{};
    std::array<double, 120> intervalMs{};  // between frames: the page's frame time
    std::size_t timed = 0;
};

std::string PageFields(const Page& page) {
    const std::size_t n = std::min(page.timed, page.frameMs.size());
    double sum = 0, worst = 0, between = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += page.frameMs[i];
        worst = std::max(worst, page.frameMs[i]);
        between += page.intervalMs[i];
    }
    const double count = n ? static_cast<double>(n) : 1.0;
    char text[200];
    std::snprintf(text, sizeof text,
                  "{\"frames\":%llu,\"frameMs\":%.3f,\"worstMs\":%.3f,\"intervalMs\":%.3f,\"sampled\":%zu}",
                  static_cast<unsigned long long>(page.frames), sum / count, worst, between / count, n);
    return text;
}

void RunFrame(Page& page) {
    if (page.hidden) return;
    if (page.holdAfter && page.frames >= page.holdAfter) return;
    engine::Scene& scene = page.session->scene();
    page.window->PumpEvents(scene);
    if (page.backPending) {
        page.backPending = false;
        engine::Input::FeedKeyDown(engine::Key::Back);
        engine::Input::FeedKeyUp(engine::Key::Back);
    }
    const double now = engine::WebPage::Now();
    const double since = now - page.lastTime;
    const double elapsed = std::min(std::max(since, 1e-4), kLongestStep);
    page.lastTime = now;
    page.session->Frame(page.holdAfter ? kFixedStep : static_cast<float>(elapsed));
    page.window->Present(scene);
    page.intervalMs[page.timed % page.intervalMs.size()] = since * 1000.0;
    page.frameMs[page.timed++ % page.frameMs.size()] = (engine::WebPage::Now() - now) * 1000.0;
    ++page.frames;
    if (page.holdAfter && page.frames == page.holdAfter) {
        engine::WebPage::SetTitle("trundlo · frame " + std::to_string(page.frames));
    }
    if (scene.quitRequested()) {
        // The player quit (from the title's question): save, then the page says the game is over.
        page.session->SaveOnQuit();
        engine::WebPage::PersistSaves(true);
        page.ended = true;
        engine::WebPage::EndFrameLoop("Saved. Reload the page to play again.");
        return;
    }
    engine::WebPage::PersistSaves();
}

}  // namespace

int RunWindowed(const Options& options) {
    static Page page;
    engine::WindowOptions windowOptions;
    windowOptions.videoDriver = "emscripten";
    std::string error;
    page.window = engine::Window::Open(windowOptions, &error);
    if (!page.window) {
        std::cerr << "trundlo: cannot open the page's canvas: " << error << "\n";
        return 1;
    }
    page.window->StartControllers();
    engine::SdlAudioDevice::InstallAsCurrent();  // silent until the first touch lets the page play sound
    engine::GlRenderer* renderer = nullptr;
    page.session = Session::Create(
        options, windowOptions.width, windowOptions.height, error,
        [&renderer](engine::Scene& scene) { renderer = scene.AddSystem<engine::GlRenderer>(); });
    if (!page.session) {
        std::cerr << "trundlo: " << error << "\n";
        return 2;
    }
    if (!renderer || !renderer->ok()) {
        std::cerr << "trundlo: the renderer could not start: " << (renderer ? renderer->error() : "") << "\n";
        return 1;
    }
    page.session->UseHaptics(std::make_unique<platform::RumbleHaptics>(page.window->rumble()));
    if (options.frames) page.holdAfter = *options.frames;

    engine::WebPage::OnHidden([] {
        // Frames stop while hidden: the focus loss runs now, in one frame of its own, and its save is
        // written to the browser's storage before the page may be frozen or closed.
        if (page.hidden || page.ended) return;
        engine::Input::ReleaseAll();
        page.session->scene().QueueFocus(false);
        page.session->Frame(kFixedStep);
        page.hidden = true;
        // The storage writes inline at the next frame's start, and a hidden page has none: what the focus
        // loss queued after its save (its events) commits now, before the folder is written.
        if (page.session->platform().writer) page.session->platform().writer->WaitIdle();
        engine::WebPage::PersistSaves(true);
    });
    engine::WebPage::OnShown([] {
        if (!page.hidden || page.ended) return;
        page.hidden = false;
        page.lastTime = engine::WebPage::Now();
        page.session->scene().QueueFocus(true);
    });
    engine::WebPage::OnClosing([] {
        page.session->SaveOnQuit();
        engine::WebPage::PersistSaves(true);
    });
    engine::WebPage::OnBack([] { page.backPending = true; });
    engine::WebPage::SetStateReader([] {
        page.telemetry.Collect(page.session->scene());
        return "{\"page\":" + PageFields(page) + ",\"game\":" + page.telemetry.ToJsonLine() + "}";
    });
    engine::WebPage::SetLocator([](const std::string& name) -> std::string {
        try {
            const engine::Vec2 at =
                page.window->ToWindowPoint(engine::HeadlessInput(page.session->scene()).CenterOf(name));
            char text[64];
            std::snprintf(text, sizeof text, "%.1f %.1f", at.x, at.y);
            return text;
        } catch (const std::exception&) {
            return {};
        }
    });
    page.lastTime = engine::WebPage::Now();
    engine::WebPage::RunFrameLoop([] { RunFrame(page); });
}

}  // namespace app
