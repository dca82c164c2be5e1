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

#ifdef __EMSCRIPTEN__
std::optional<SdlMixerLibrary> SdlMixerLibrary::Load(const std::string&, std::string&) {
    SdlMixerLibrary calls;
    calls.openAudio = &Mix_OpenAudio;
    calls.querySpec = &Mix_QuerySpec;
    calls.closeAudio = &Mix_CloseAudio;
    calls.hookMusic = &Mix_HookMusic;
    return calls;
}
#else
namespace {

// Each slot must have the header's own type for its call, so a mismatch is a compile error (decltype
// names the call without referring to it: nothing links against the library).
template <typename Declared, typename Slot>
bool Find(void* library, const std::string& file, const char* name, Slot& slot, std::string& why) {
    static_assert(std::is_same_v<Declared*, Slot>);
    void* found = dlsym(library, name);
    if (!found) {
        why = "sound off: " + file + " has no " + name;
        return false;
    }
    slot = reinterpret_cast<Slot>(found);
    return true;
}

}  // namespace

std::optional<SdlMixerLibrary> SdlMixerLibrary::Load(const std::string& file, std::string& why) {
    // Kept for the life of the process once it serves: its audio thread may still run while the process
    // ends.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        why = "sound off: cannot load " + file + " (" + (error ? error : "not found") + ")";
        return std::nullopt;
    }
    SdlMixerLibrary c;
    if (Find<decltype(Mix_OpenAudio)>(library, file, "Mix_OpenAudio", c.openAudio, why) &&
        Find<decltype(Mix_QuerySpec)>(library, file, "Mix_QuerySpec", c.querySpec, why) &&
        Find<decltype(Mix_CloseAudio)>(library, file, "Mix_CloseAudio", c.closeAudio, why) &&
        Find<decltype(Mix_HookMusic)>(library, file, "Mix_HookMusic", c.hookMusic, why)) {
        return c;
    }
    dlclose(library);
    return std::nullopt;
}
#endif

const SdlMixerLibrary* SdlMixerLibrary::Get(std::string& why) {
    struct Loaded {
        std::optional<SdlMixerLibrary> calls;
        std::string why;
    };
    static const Loaded loaded = [] {
        Loaded l;
        l.calls = Load(TRUNDLO_SDL_MIXER_LIBRARY, l.why);
        return l;
    }();
    if (!loaded.calls) {
        why = loaded.why;
        return nullptr;
    }
    return &*loaded.calls;
}

}  // namespace engine
