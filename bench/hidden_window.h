// A hidden, fixed-size game window for the drawing benches, on the given SDL video driver; when no GL
// context can be had, the benchmark is skipped with the reason and null is returned.
#pragma once
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/window/sdl_window.h"

namespace bench {

inline std::unique_ptr<engine::Window> OpenHiddenWindow(benchmark::State& state, const char* videoDriver) {
    engine::WindowOptions o;
    o.hidden = true;
    o.resizable = false;
    o.videoDriver = videoDriver;
    std::string why;
    auto window = engine::Window::Open(o, &why);
    if (!window) state.SkipWithError(("no GL context: " + why).c_str());
    return window;
}

}  // namespace bench
