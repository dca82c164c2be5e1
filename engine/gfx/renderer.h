// engine::Renderer: what every drawn component shares: a layer matched against a camera's culling mask.
// Renderers register with their scene's RenderWorld on Awake and leave it when removed.
#pragma once
#include <cstdint>

#include "engine/core/behaviour.h"

namespace engine {

class Renderer : public Behaviour {
public:
    void Awake() override;
    // 0..31; a camera draws the renderers whose layer bit is in its cullingMask.
    int layer = 0;
    // Drawn only while this is true, the component is enabled and its object active.
    bool visible = true;
    bool isDrawn() const { return visible && isActiveAndEnabled(); }
    std::uint32_t layerBit() const { return 1u << (layer & 31); }

protected:
    void CopyRendererTo(Renderer& copy) const {
        copy.layer = layer;
        copy.visible = visible;
    }

private:
    friend class RenderWorld;
    bool inRenderWorld_ = false;
    std::uint8_t renderLists_ = 0;  // which of the render world's lists hold it
    std::uint64_t renderSeq_ = 0;   // its place in the order those lists keep (they are sorted by it)
};

// Sets the layer of every renderer in the subtree (a preview model on the preview camera's layer).
void SetLayerRecursively(class SceneObject& root, int layer);

}  // namespace engine
