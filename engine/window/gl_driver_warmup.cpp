// GlDriverWarmup: an EGL display on the surfaceless platform, initialised on a worker and terminated when
// the window no longer needs the head start.
#include "engine/window/gl_driver_warmup.h"

#include <SDL.h>
#include <epoxy/egl.h>

namespace engine {

GlDriverWarmup::GlDriverWarmup() {
    // SDL loads its session-bus library when its events start; done here first, the window's start does
    // not wait on the loader while the worker holds it for the driver.
    eventsStarted_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    auto loaded = std::make_shared<std::promise<bool>>();
    loaded_ = loaded->get_future().share();
    worker_ = std::async(std::launch::async, [loaded, release = release_.get_future()]() mutable {
        EGLDisplay display = EGL_NO_DISPLAY;
        // Only a client that offers the platform can be asked for it (a call epoxy cannot resolve would
        // end the process); a machine without EGL, or with another, is left cold.
        const char* client = epoxy_has_egl() ? eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS) : nullptr;
        if (client && epoxy_extension_in_string(client, "EGL_EXT_platform_base") &&
            epoxy_extension_in_string(client, "EGL_MESA_platform_surfaceless"))
            display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        const bool up = display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor) == EGL_TRUE;
        loaded->set_value(up);
        if (!up) return;
        // Let go only once a window holds the driver too: terminating the last display unloads it, and
        // what it allocated would then read as leaks of an unknown module.
        if (release.get()) eglTerminate(display);
        eglReleaseThread();
    });
}

GlDriverWarmup::~GlDriverWarmup() {
    if (!released_) release_.set_value(false);  // no window took the driver: the warm display stays
    released_ = true;
    if (worker_.valid()) worker_.wait();
    if (eventsStarted_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void GlDriverWarmup::Release() {
    if (released_) return;
    released_ = true;
    release_.set_value(true);
}

bool GlDriverWarmup::WaitLoaded() {
    return loaded_.get();
}

}  // namespace engine
