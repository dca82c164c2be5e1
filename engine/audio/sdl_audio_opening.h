// engine::SdlAudioOpening: the sound card opened on a worker while the frame thread goes on. Opening it can
// take a while (a sound server's round trips); when there is no card at all, ending SDL's audio again waits
// for its device watcher (about a tenth of a second), so that waits for the end of the game instead of
// standing before the first frame.
#pragma once
#include <future>
#include <memory>
#include <string>

namespace engine {

class SdlAudioDevice;

class SdlAudioOpening {
public:
    // Starts SDL's audio on this thread (SDL starts its parts from one thread), then opens the device on a
    // worker. Make it after the window is open: the worker reads SDL's hints, which the window sets.
    explicit SdlAudioOpening(int channels = 32);
    // Waits for an opening still under way; ends SDL's audio unless a device took it over.
    ~SdlAudioOpening();
    SdlAudioOpening(const SdlAudioOpening&) = delete;
    SdlAudioOpening& operator=(const SdlAudioOpening&) = delete;

    // On the thread that started it: waits for the device and makes it AudioDevice::Current(); without
    // sound, logs why once and keeps the null device. Later calls return the first answer. Put the null
    // device back (AudioDevice::Install(nullptr)) before SDL shuts down.
    bool Install();
    // Install, but only once the device is open (or known absent): never waits. False until installed.
    bool InstallIfOpened();

private:
    struct Opened {
        std::unique_ptr<SdlAudioDevice> device;
        std::string why;
    };
    std::future<Opened> opening_;
    bool started_ = false;  // SDL's audio is ours to end
    bool answered_ = false;
    bool installed_ = false;
};

}  // namespace engine
