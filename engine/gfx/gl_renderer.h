// engine::GlRenderer: the OpenGL 3.3 backend, a SceneSystem that draws the scene in step 8. Needs a current
// GL context when it is created (the window makes one). Per frame: every active camera by depth into its
// viewport (sky, opaque surfaces with the directional light, ambient and distance fog, the overlay pass of
// second materials, then transparent sprites, 3D text and particles back to front), then the UI canvas.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_system.h"
#include "engine/gfx/canvas_draw_list.h"
#include "engine/gfx/ui_painter.h"

namespace engine {

class Camera;
class FontLibrary;

struct GlFrameStats {
    int drawCalls = 0;
    int meshes = 0;
    int particles = 0;
    int canvasVertices = 0;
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
};

}  // namespace engine
