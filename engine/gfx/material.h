// engine::Material: how a surface looks, shared by every renderer that holds it (changing its colour or
// scrolling its texture shows on all of them at once). The texture is procedural: a pattern the shader
// computes from the UV coordinates, moved by mainTextureOffset.
#pragma once
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/tween.h"

namespace engine {

class SceneObject;

enum class TexturePattern { None, Stripes, Noise, Flame };
enum class Blending { Opaque, Alpha, Additive };

struct Material {
    std::string name;
    Color color = Color::White();
    Vec2 mainTextureOffset{0, 0};
    Vec2 mainTextureScale{1, 1};  // tiles the pattern (a long ground wants many tiles along z)
    TexturePattern pattern = TexturePattern::None;
    Blending blending = Blending::Opaque;
    // Unlit surfaces (flames, glows, overlays) ignore the light and the fog's darkening.
    bool unlit = false;

    static std::shared_ptr<Material> Create(std::string name, Color color,
                                            Blending blending = Blending::Opaque,
                                            TexturePattern pattern = TexturePattern::None);
};

// Tweens a shared material's colour; the tween lives as long as target (the current scene's when null).
Tween TweenMaterialColor(SceneObject* target, std::shared_ptr<Material> material, Color to, float duration);

}  // namespace engine
