// PCG32: small, fast and the same sequence on every platform, so a seed reproduces a run anywhere.
#include "engine/core/random.h"

namespace engine {

void Random::Seed(std::uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    NextBits();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    NextBits();
}

std::uint32_t Random::NextBits() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

float Random::FloatFromBits(std::uint32_t bits, float a, float b) {
    // 24 bits mapped onto [0, 1] inclusive of both ends
    const float u = static_cast<float>(bits >> 8) / static_cast<float>((1u << 24) - 1);
    return a + (b - a) * u;
}

int Random::IntFromBits(std::uint32_t bits, int a, int b) {
    if (b == a) return a;
    if (b > a) {
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
        return static_cast<int>(a +
                                static_cast<std::int64_t>((static_cast<std::uint64_t>(bits) * span) >> 32));
    }
    // reversed bounds: a value in (b, a]
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(a) - b);
    return static_cast<int>(b + 1 +
                            static_cast<std::int64_t>((static_cast<std::uint64_t>(bits) * span) >> 32));
}

float Random::Range(float a, float b) {
    return FloatFromBits(NextBits(), a, b);
}
int Random::Range(int a, int b) {
    return IntFromBits(NextBits(), a, b);
}
float Random::Value() {
    return FloatFromBits(NextBits(), 0.0f, 1.0f);
}

}  // namespace engine
