// The sound card opened on a worker: installed as the current device once open, a missing or unusable one
// told once in the log with the null device kept, and SDL's audio ended with the opening unless a device
// took it over.
#include "engine/audio/sdl_audio_opening.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "tests/support/scoped_env.h"

namespace {

using testsupport::ScopedEnv;

int SoundOffLines(const engine::Log::Capture& log) {
    int n = 0;
    for (const std::string& line : log.Lines()) n += line.rfind("sound off: no audio device", 0) == 0;
    return n;
}

bool AudioStarted() {
    return SDL_WasInit(SDL_INIT_AUDIO) != 0;
}

TEST(SdlAudioOpeningTest, AnOpenedCardBecomesTheCurrentDeviceBetweenFrames) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    {
        engine::SdlAudioOpening opening;
        bool installed = false;
        for (int frame = 0; frame < 200 && !installed; ++frame) {
            installed = opening.InstallIfOpened();  // never waits: polled once a frame
            if (!installed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(installed);
        EXPECT_TRUE(engine::AudioDevice::Current().IsReal());
        EXPECT_TRUE(opening.Install()) << "the answer stays";
        engine::AudioDevice::Install(nullptr);
        EXPECT_FALSE(AudioStarted()) << "the device ended SDL's audio when it closed";
    }
    EXPECT_FALSE(AudioStarted());
}

TEST(SdlAudioOpeningTest, WithoutASoundCardTheNullDeviceStaysAndTheLogSaysWhyOnce) {
    struct Case {
        const char* what;
        const char* driver;
        const char* file;  // SDL's disk driver writes here
    };
    const Case cases[] = {
        {"no such audio driver", "no-such-driver", nullptr},
        {"a device that cannot open", "disk", "/nonexistent-folder/sound.raw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
        ScopedEnv file("SDL_DISKAUDIOFILE", c.file);
        engine::Log::Capture log;
        {
            engine::SdlAudioOpening opening;
            EXPECT_FALSE(opening.Install());
            EXPECT_FALSE(opening.Install());
            EXPECT_FALSE(opening.InstallIfOpened());
            EXPECT_EQ(SoundOffLines(log), 1) << (log.Lines().empty() ? "" : log.Lines().back());
            EXPECT_FALSE(engine::AudioDevice::Current().IsReal());
        }
        EXPECT_FALSE(AudioStarted()) << "ended with the opening";
    }
}

TEST(SdlAudioOpeningTest, AnOpeningNeverClaimedClosesItsDeviceAndSdlAudio) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    { engine::SdlAudioOpening opening; }
    EXPECT_FALSE(AudioStarted());
    EXPECT_FALSE(engine::AudioDevice::Current().IsReal());
}

}  // namespace
