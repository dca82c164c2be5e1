// engine::GlDriverWarmup: the system's GL driver loaded on a worker while the frame thread makes everything
// else of the start. Loading it (a software rasteriser with its compiler is a hundred megabytes of library)
// is most of what opening a window's GL costs; the window, opened afterwards, finds it in memory. The
// worker asks the driver for a display of its own without any window (EGL's surfaceless platform), which
// loads the same driver the window will use; a driver without that platform is simply not warmed. Make
// it on the frame thread before the window: it starts SDL's events there.
#pragma once
#include <future>

namespace engine {

class GlDriverWarmup {
public:
    GlDriverWarmup();
    // Waits for the worker. Without Release the warm display is kept (the process is ending without a
    // window, and the driver stays loaded, as a window keeps it).
    ~GlDriverWarmup();
    GlDriverWarmup(const GlDriverWarmup&) = delete;
    GlDriverWarmup& operator=(const GlDriverWarmup&) = delete;

    // A window's GL is up: the worker lets its display go (the driver stays loaded for the window).
    void Release();
    // Waits until the driver is loaded (or given up on); true when it was. For tests.
    bool WaitLoaded();

private:
    std::promise<bool> release_;  // true: let the warm display go
    std::shared_future<bool> loaded_;
    std::future<void> worker_;
    bool released_ = false;
    bool eventsStarted_ = false;
};

}  // namespace engine
