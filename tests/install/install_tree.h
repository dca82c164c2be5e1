// What an install puts down, relative to its prefix: the program, its launcher entry, icons, metadata,
// manual page and documents, and nothing else. The icon sizes are the ones the build draws.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

namespace install_test {

inline const std::vector<int> kIconSizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};

inline std::string IconPath(int size) {
    const std::string s = std::to_string(size);
    return "share/icons/hicolor/" + s + "x" + s + "/apps/trundlo.png";
}

// Sorted.
inline std::vector<std::string> InstalledFiles() {
    std::vector<std::string> files = {
        "bin/trundlo",
        "share/applications/trundlo.desktop",
        "share/doc/trundlo/LICENSE",
        "share/doc/trundlo/README.md",
        "share/icons/hicolor/scalable/apps/trundlo.svg",
        "share/man/man6/trundlo.6.gz",
        std::string("share/metainfo/") + TRUNDLO_APP_ID + ".metainfo.xml",
    };
    for (int size : kIconSizes) files.push_back(IconPath(size));
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace install_test
