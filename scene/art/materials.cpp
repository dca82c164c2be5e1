// Material cache.
#include "scene/art/materials.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string_view>

namespace scene {

std::shared_ptr<engine::Material> Solid(const engine::Color& c) {
    // Every spawned piece asks: the lookup by the key's characters makes no string unless the colour is new.
    static std::map<std::string, std::shared_ptr<engine::Material>, std::less<>> cache;
    char key[64];
    const int n = std::snprintf(key, sizeof key, "%.3f,%.3f,%.3f,%.3f", c.r, c.g, c.b, c.a);
    const std::string_view k(key,
                             n > 0 ? std::min<std::size_t>(static_cast<std::size_t>(n), sizeof key - 1) : 0);
    auto it = cache.find(k);
    if (it == cache.end()) {
        it = cache.emplace(std::string(k), engine::Material::Create(std::string("solid ") + key, c)).first;
    }
    return it->second;
}

std::shared_ptr<engine::Material> Fresh(const std::string& name, const engine::Color& color,
                                        engine::Blending blending, engine::TexturePattern pattern) {
    return engine::Material::Create(name, color, blending, pattern);
}

}  // namespace scene
