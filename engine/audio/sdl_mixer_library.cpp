// SdlMixerLibrary: SDL_mixer opened by its file name where it is a shared library, taken from the link
// where it is not (the browser build).
#include "engine/audio/sdl_mixer_library.h"

#include <SDL_mixer.h>

#include <string>
#include <type_traits>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#ifndef TRUNDLO_SDL_MIXER_LIBRARY
#define TRUNDLO_SDL_MIXER_LIBRARY "libSDL2_mixer-2.0.so.0"
#endif

namespace engine {
namespace {

struct Loaded {
    SdlMixerLibrary calls;
    std::string why;  // empty when every call was found
};

#ifdef __EMSCRIPTEN__
Loaded Load() {
    Loaded l;
    l.calls.openAudio = &Mix_OpenAudio;
    l.calls.querySpec = &Mix_QuerySpec;
    l.calls.closeAudio = &Mix_CloseAudio;
    l.calls.hookMusic = &Mix_HookMusic;
    return l;
}
#else
// Each slot must have the header's own type for its call, so a mismatch is a compile error (decltype
// names the call without referring to it: nothing links against the library).
template <typename Declared, typename Slot>
bool Find(void* library, const char* name, Slot& slot, std::string& why) {
    static_assert(std::is_same_v<Declared*, Slot>);
    void* found = dlsym(library, name);
    if (!found) {
        why = std::string("sound off: ") + TRUNDLO_SDL_MIXER_LIBRARY + " has no " + name;
        return false;
    }
    slot = reinterpret_cast<Slot>(found);
    return true;
}

Loaded Load() {
    Loaded l;
    // Kept for the life of the process: its audio thread may still run while the process ends.
    void* library = dlopen(TRUNDLO_SDL_MIXER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        l.why = std::string("sound off: cannot load ") + TRUNDLO_SDL_MIXER_LIBRARY + " (" +
                (error ? error : "not found") + ")";
        return l;
    }
    SdlMixerLibrary c;
    if (Find<decltype(Mix_OpenAudio)>(library, "Mix_OpenAudio", c.openAudio, l.why) &&
        Find<decltype(Mix_QuerySpec)>(library, "Mix_QuerySpec", c.querySpec, l.why) &&
        Find<decltype(Mix_CloseAudio)>(library, "Mix_CloseAudio", c.closeAudio, l.why) &&
        Find<decltype(Mix_HookMusic)>(library, "Mix_HookMusic", c.hookMusic, l.why)) {
        l.calls = c;
    }
    return l;
}
#endif

}  // namespace

const SdlMixerLibrary* SdlMixerLibrary::Get(std::string& why) {
    static const Loaded loaded = Load();
    if (!loaded.why.empty()) {
        why = loaded.why;
        return nullptr;
    }
    return &loaded.calls;
}

}  // namespace engine
