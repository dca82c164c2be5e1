// engine::SdlMixerLibrary: the SDL_mixer calls the sound device makes, found when a sound card first
// opens. On the desktop the library (and the many codec libraries it brings, a fifth of the process's)
// is loaded then, on the worker that opens the card, rather than by the dynamic loader before main: the
// game's start does not pay for what only the sound needs. The browser build links it as before.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct SdlMixerLibrary {
    using Hook = void (*)(void* userdata, std::uint8_t* stream, int bytes);
    int (*openAudio)(int frequency, std::uint16_t format, int channels, int chunkSize) = nullptr;
    int (*querySpec)(int* frequency, std::uint16_t* format, int* channels) = nullptr;
    void (*closeAudio)() = nullptr;
    void (*hookMusic)(Hook hook, void* userdata) = nullptr;

    // The calls, loaded once (thread-safe); null, with the reason in why, when the library or one of the
    // calls cannot be found (the game then runs silently).
    static const SdlMixerLibrary* Get(std::string& why);
    // The calls from the library file given (what Get loads once, from the game's own SDL_mixer). Empty,
    // with the line to log in why, when the file cannot be loaded or lacks a call; the browser build
    // takes them from the link whatever the file.
    static std::optional<SdlMixerLibrary> Load(const std::string& file, std::string& why);
};

}  // namespace engine
