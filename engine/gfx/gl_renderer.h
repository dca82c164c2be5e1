// engine::GlRenderer: the OpenGL 3.3 backend, a SceneSystem that draws the scene in step 8. Needs a current
// GL context when it is created (the window makes one). Per frame: every active camera by depth into its
// viewport (sky, opaque surfaces with the directional light, ambient and distance fog, the overlay pass of
// second materials, then transparent sprites, 3D text and particles back to front), then the UI canvas.
// Render calls one named function per pass, in that order.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_system.h"
#include "engine/gfx/canvas_draw_list.h"
#include "engine/gfx/resolution_scaler.h"
#include "engine/gfx/ui_painter.h"

namespace engine {

class Camera;
class FontLibrary;

// The passes of a frame, in the order they draw (Sky comes after Opaque: it fills what no surface covered).
enum class RenderPass { Clear, Opaque, Sky, Overlay, Transparent, Compose, Ui, Count };
inline constexpr int kRenderPassCount = static_cast<int>(RenderPass::Count);

struct GlFrameStats {
    int drawCalls = 0;
    int meshes = 0;
    int culled = 0;  // meshes left out wholly outside their camera's view
    int particles = 0;
    int particlesCulled = 0;  // of those, left out: faded past the shader's cut, or wholly outside the view
    int canvasVertices = 0;
    // The canvas began with an opaque quad over the whole target, drawn as a clear (FindCanvasBackdrop).
    bool canvasBackdropCleared = false;
    // The scale the world was drawn at (1: straight into the target).
    float worldScale = 1;
    // Milliseconds each pass took, summed over cameras; filled only while timePasses is on.
    double passMs[kRenderPassCount] = {};
    // The CPU time of every thread of the process (the rasteriser's too) over each pass, the same way:
    // steadier than wall time on a busy machine.
    double passCpuMs[kRenderPassCount] = {};
};

class GlRenderer : public SceneSystem {
public:
    // Builds the shaders and buffers; check ok() (error() says why not).
    explicit GlRenderer(FontLibrary& fonts);
    GlRenderer();
    ~GlRenderer() override;
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    // Where the game draws inside the window's framebuffer, in pixels from the bottom-left (the window's
    // letterboxed area). Defaults to engine::Screen's size at (0, 0).
    void SetTarget(int x, int y, int width, int height);
    // Colour of the bars around the target.
    Color letterboxColor{0.02f, 0.02f, 0.03f, 1};

    void Render(Scene& scene) override;
    // Finishes the GL work after each pass to time it into stats().passMs: for measuring only, since it
    // stops the rasteriser from overlapping one pass with the next.
    bool timePasses = false;

    // Dynamic resolution: when frames run long the 3D world is drawn at a lower scale into an offscreen
    // buffer and stretched over the target; the UI always draws at full resolution. The window reports
    // each frame's work (ReportFrameTime); the scale follows it (engine::ResolutionScaler).
    bool dynamicResolution = true;
    void ReportFrameTime(double workSeconds);
    // A fixed world scale in (0, 1] instead of the measured one; 0 hands the choice back.
    void ForceWorldScale(float scale);
    // Draws the current frame again with the world at full scale: a screenshot shows the game as it is,
    // not the scale a slow moment chose.
    void RenderFullScale(Scene& scene);
    // The UI canvas draws each kind of shape (box, cut box, triangle, text, flat, picture), and the
    // transparent pass each kind of quad (soft dot, plain, glyph, outline, each pattern), with a program of
    // its own, so a pixel pays only for its own code; false draws them with the one general program each
    // (the pixels are the same: for comparing).
    bool programsByKind = true;
    // A canvas frame that starts with one opaque colour over the whole target clears to it instead of
    // shading that quad (the pixels are the same; false draws the quad: for comparing).
    bool clearCanvasBackdrop = true;
    // Particles that would draw no pixel (faded out, or wholly outside their camera's view) are left out
    // of the transparent pass (the pixels are the same; false draws them all: for comparing).
    bool cullParticles = true;
    // Draws after the UI, in canvas units (full-screen overlays of outside services, debug text).
    std::function<void(CanvasDrawList&, FontLibrary&)> overlay;

    const GlFrameStats& stats() const { return stats_; }
    // Reads the target back as RGBA rows from the top (for screenshots and tests).
    bool ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool ok_ = false;
    std::string error_;
    GlFrameStats stats_;
    ResolutionScaler scaler_;
    float forcedScale_ = 0;
    bool fullScaleOnce_ = false;
};

}  // namespace engine
