// PNG writing through stb_image_write (its implementation is compiled in stb_impl.cpp).
#include "engine/gfx/png_file.h"

#include <stb/stb_image_write.h>

#include "engine/core/log.h"

namespace engine {

bool WritePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height) {
    // Signs are tested before the cast, which would turn a negative width into a huge size. A 2 x
    // 2 picture needs 16 bytes; a longer buffer passes and its tail is not written.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
        Log::Line("screenshot not written: no pixels");
        return false;
    }
    // Rows are tightly packed, so the stride is width * 4 bytes; stb returns 0 on failure.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Line("screenshot not written: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace engine
