// trundlo_icon: writes the game's icon as an icon theme folder, run by the build.
//   trundlo_icon DIR SIZE...   DIR/<size>x<size>/apps/trundlo.png for each size,
//   DIR/scalable/apps/trundlo.svg
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/gfx/png_file.h"
#include "scene/art/icon.h"

// Checks and writes the PNG sizes one at a time in argument order, then writes the SVG last. A bad
// size stops the run with 2 and a failed write with 1, so files written before that point stay on
// disk.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: trundlo_icon DIR SIZE...\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path root = argv[1];
    std::error_code ec;
    for (int i = 2; i < argc; ++i) {
        std::size_t used = 0;
        int size = 0;
        try {
            size = std::stoi(argv[i], &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // stoi stops at the first character it cannot use: 48px gives 48 with used at 2 of 4
        // characters, so it is refused. An empty argument passes the length test with 0 and fails
        // on size < 1.
        if (used != std::string(argv[i]).size() || size < 1 || size > 4096) {
            std::cerr << "trundlo_icon: not a size: " << argv[i] << "\n";
            return 2;
        }
        const fs::path dir = root / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        fs::create_directories(dir, ec);
        if (!engine::WritePng((dir / "trundlo.png").string(), scene::icon::Pixels(size), size, size)) {
            std::cerr << "trundlo_icon: cannot write " << (dir / "trundlo.png").string() << "\n";
            return 1;
        }
    }
    const fs::path dir = root / "scalable" / "apps";
    fs::create_directories(dir, ec);
    std::ofstream svg(dir / "trundlo.svg", std::ios::binary);
    svg << scene::icon::Svg();
    // A stream that failed to open is caught here too, and flushing brings out write errors still
    // held back by the buffer.
    if (!svg.flush()) {
        std::cerr << "trundlo_icon: cannot write " << (dir / "trundlo.svg").string() << "\n";
        return 1;
    }
    return 0;
}
