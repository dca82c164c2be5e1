// SDL_mixer found when the sound first opens: the game's own library gives every call, the same ones each
// time; a file that cannot be loaded, or one without the calls, is refused with the line the log gets.
#include "engine/audio/sdl_mixer_library.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SdlMixerLibraryTest, TheGamesOwnLibraryGivesEveryCallOnce) {
    std::string why;
    const engine::SdlMixerLibrary* mix = engine::SdlMixerLibrary::Get(why);
    ASSERT_NE(mix, nullptr) << why;
    EXPECT_NE(mix->openAudio, nullptr);
    EXPECT_NE(mix->querySpec, nullptr);
    EXPECT_NE(mix->closeAudio, nullptr);
    EXPECT_NE(mix->hookMusic, nullptr);
    EXPECT_TRUE(why.empty());
    EXPECT_EQ(engine::SdlMixerLibrary::Get(why), mix) << "loaded once";
}

TEST(SdlMixerLibraryTest, AFileThatCannotServeIsRefusedWithTheReason) {
    struct Case {
        const char* file;
        const char* said;  // how the line starts
    };
    const Case cases[] = {
        {"libno-such-mixer-2.0.so.0", "sound off: cannot load libno-such-mixer-2.0.so.0 ("},
        {"/nonexistent/libSDL2_mixer-2.0.so.0",
         "sound off: cannot load /nonexistent/libSDL2_mixer-2.0.so.0 ("},
        {"libc.so.6", "sound off: libc.so.6 has no Mix_OpenAudio"},  // a library, but not the mixer
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(engine::SdlMixerLibrary::Load(c.file, why).has_value()) << c.file;
        EXPECT_EQ(why.rfind(c.said, 0), 0u) << c.file << ": " << why;
    }
}

}  // namespace
