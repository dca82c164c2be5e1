// The process-wide current audio device.
#include "engine/audio/audio_device.h"

#include "engine/audio/null_audio_device.h"

namespace engine {
namespace {
// Keeps the current device in a function-local static built on first use. Install swaps it,
// replacing null first so the slot stays filled, and hands ownership of the old device to the
// caller.
std::unique_ptr<AudioDevice>& Slot() {
    static std::unique_ptr<AudioDevice> device = std::make_unique<NullAudioDevice>();
    return device;
}
}  // namespace

AudioDevice& AudioDevice::Current() {
    return *Slot();
}

std::unique_ptr<AudioDevice> AudioDevice::Install(std::unique_ptr<AudioDevice> device) {
    if (!device) device = std::make_unique<NullAudioDevice>();
    std::unique_ptr<AudioDevice> previous = std::move(Slot());
    Slot() = std::move(device);
    return previous;
}

}  // namespace engine
