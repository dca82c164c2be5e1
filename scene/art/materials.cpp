// Material cache.
#include "scene/art/materials.h"

#include <cstdio>
#include <map>

namespace scene {

std::shared_ptr<engine::Material> Solid(const engine::Color& c) {
    static std::map<std::string, std::shared_ptr<engine::Material>> cache;
    char key[64];
    std::snprintf(key, sizeof key, "%.3f,%.3f,%.3f,%.3f", c.r, c.g, c.b, c.a);
    auto& slot = cache[key];
    if (!slot) slot = engine::Material::Create(std::string("solid ") + key, c);
    return slot;
}

std::shared_ptr<engine::Material> Fresh(const std::string& name, const engine::Color& color,
                                        engine::Blending blending, engine::TexturePattern pattern) {
    return engine::Material::Create(name, color, blending, pattern);
}

}  // namespace scene
