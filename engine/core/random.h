// engine::Random: the one global generator. The game never seeds it; --seed and tests do, so that a run
// is reproducible. Range(float a, float b) is uniform over [a, b] with both ends possible;
// Range(int a, int b) is one of a ... b - 1 (a when b <= a + 0, see Range).
#pragma once
#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(std::uint64_t seed);
    static float Range(float a, float b);
    static int Range(int a, int b);
    static float Value();  // [0, 1], both ends possible
    static std::uint32_t NextBits();

    // The mappings used above, exposed for exact tests: bits is a draw from NextBits.
    static float FloatFromBits(std::uint32_t bits, float a, float b);
    static int IntFromBits(std::uint32_t bits, int a, int b);

private:
    static inline std::uint64_t state_ = 0x853c49e6748fea9bULL;
    static inline std::uint64_t inc_ = 0xda3e39cb94b95bdbULL;
};

}  // namespace engine
