// Writing RGBA pixels to a PNG file (screenshots, render tests); no GPU involved.
#pragma once
#include <string>
#include <vector>

namespace engine {

// rgba holds width x height pixels, rows from the top. False (with a logged reason) when it cannot write.
bool WritePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height);

}  // namespace engine
