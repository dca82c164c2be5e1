// engine::Screen: the size in pixels of the surface the game draws to. The window sets it on every resize;
// the headless driver and tests set it by hand, so cameras project to pixels without a display.
#pragma once

namespace engine {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static float aspect() {
        return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f;
    }
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }
    // Portrait phone default, the window's starting size.
    static void Reset() { SetSize(540, 960); }

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
};

}  // namespace engine
