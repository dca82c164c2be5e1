// TextLabel3D copying (the glyphs are laid out by the renderer backend).
#include "engine/gfx/text_label_3d.h"

#include "engine/core/scene_object.h"

namespace engine {

Behaviour* TextLabel3D::CloneOnto(SceneObject& target) const {
    auto* c = target.Add<TextLabel3D>();
    CopyRendererTo(*c);
    c->text = text;
    c->color = color;
    c->characterSize = characterSize;
    c->anchor = anchor;
    c->outlineColor = outlineColor;
    c->billboard = billboard;
    return c;
}

}  // namespace engine
