// engine::TextLabel3D: a line (or lines) of text placed in the world, in its node's local XY plane, read
// from -z (the camera's side). Drawn with the UI fonts; Latin and Korean glyphs both work.
#pragma once
#include <string>

#include "engine/gfx/renderer.h"

namespace engine {

enum class TextAnchor { Left, Center, Right };

class TextLabel3D : public Renderer {
public:
    Behaviour* CloneOnto(SceneObject& target) const override;

    std::string text;  // UTF-8; '\n' starts a new line
    Color color = Color::White();
    float characterSize = 1.0f;  // height of one line in world units (before the node's scale)
    TextAnchor anchor = TextAnchor::Center;
    Color outlineColor{0, 0, 0, 0.6f};  // alpha 0 draws no outline
    bool billboard = false;
};

}  // namespace engine
