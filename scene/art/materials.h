// Shared materials of the scene, made once per name and handed out as shared pointers so that renderers
// which should change together (a fade, a shade) share one.
#pragma once
#include <memory>
#include <string>

#include "engine/gfx/material.h"

namespace scene {

// The one opaque material of this colour (cached by colour).
std::shared_ptr<engine::Material> Solid(const engine::Color& color);
// A fresh material nobody else holds (for effects that animate their own colour).
std::shared_ptr<engine::Material> Fresh(const std::string& name, const engine::Color& color,
                                        engine::Blending blending = engine::Blending::Opaque,
                                        engine::TexturePattern pattern = engine::TexturePattern::None);

}  // namespace scene
