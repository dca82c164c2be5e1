// SdlAudioOpening: SDL's audio started on the frame thread, the device opened on a worker, installed when
// the frame thread asks.
#include "engine/audio/sdl_audio_opening.h"

#include <SDL.h>

#include <chrono>

#include "engine/audio/sdl_audio_device.h"
#include "engine/core/log.h"

namespace engine {

SdlAudioOpening::SdlAudioOpening(int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        const std::string why = std::string("sound off: no audio device (") + SDL_GetError() + ")";
        std::promise<Opened> none;
        none.set_value(Opened{nullptr, why});
        opening_ = none.get_future();
        return;
    }
    started_ = true;
    opening_ = std::async(std::launch::async, [channels] {
        Opened opened;
        opened.device = SdlAudioDevice::OpenStarted(channels, opened.why);
        return opened;
    });
}

SdlAudioOpening::~SdlAudioOpening() {
    bool deviceEnds = installed_;  // a device ends SDL's audio when it closes
    if (opening_.valid()) {
        Opened unclaimed = opening_.get();
        deviceEnds = unclaimed.device != nullptr;
    }
    if (started_ && !deviceEnds) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioOpening::InstallIfOpened() {
    if (answered_) return installed_;
    if (opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    return Install();
}

bool SdlAudioOpening::Install() {
    if (answered_) return installed_;
    answered_ = true;
    Opened opened = opening_.get();
    if (!opened.device) {
        Log::Line(opened.why);
        return false;
    }
    AudioDevice::Install(std::move(opened.device));
    installed_ = true;
    return true;
}

}  // namespace engine
