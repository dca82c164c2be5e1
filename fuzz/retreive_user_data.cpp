// libFuzzer target: any text stored under the player's record key must load without harm and leave a
// well-formed record behind. Build and run (Debug: clang 14 crashes splitting one coroutine at -O2):
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DTRUNDLO_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug
//   cmake --build build-fuzz -j6 --target fuzz_retreive_user_data
//   build-fuzz/fuzz/fuzz_retreive_user_data -max_len=400 <copy of fuzz/corpus/retreive_user_data>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/RetreiveUserDataProperty.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const std::string broken = fuzzcheck::CheckStoredText(text);
    if (!broken.empty()) {
        std::fprintf(stderr, "saved-record property broken: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
