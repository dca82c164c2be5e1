// Material cache.
#include "scene/art/materials.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

namespace scene {

std::shared_ptr<engine::Material> Solid(const engine::Color& c) {
    // Colours that print alike to three decimals share one material, named after that text. Every spawned
    // piece asks, and printing four floats costs more than the rest of the piece: a colour met before is
    // found by its exact bits first (the same bits always print the same text, so the answer is the same).
    struct Seen {
        std::array<std::uint32_t, 4> bits;
        std::shared_ptr<engine::Material> material;
    };
    static std::vector<Seen> seen;          // the palette's few dozen colours
    constexpr std::size_t kMostSeen = 256;  // colours made on the fly go the long way, not into a long list
    std::array<std::uint32_t, 4> bits;
    const float channels[4] = {c.r, c.g, c.b, c.a};
    std::memcpy(bits.data(), channels, sizeof channels);
    for (const Seen& s : seen) {
        if (s.bits == bits) return s.material;
    }
    static std::map<std::string, std::shared_ptr<engine::Material>, std::less<>> cache;
    char key[64];
    const int n = std::snprintf(key, sizeof key, "%.3f,%.3f,%.3f,%.3f", c.r, c.g, c.b, c.a);
    const std::string_view k(key,
                             n > 0 ? std::min<std::size_t>(static_cast<std::size_t>(n), sizeof key - 1) : 0);
    auto it = cache.find(k);
    if (it == cache.end()) {
        it = cache.emplace(std::string(k), engine::Material::Create(std::string("solid ") + key, c)).first;
    }
    if (seen.size() < kMostSeen) seen.push_back({bits, it->second});
    return it->second;
}

std::shared_ptr<engine::Material> Fresh(const std::string& name, const engine::Color& color,
                                        engine::Blending blending, engine::TexturePattern pattern) {
    return engine::Material::Create(name, color, blending, pattern);
}

}  // namespace scene
