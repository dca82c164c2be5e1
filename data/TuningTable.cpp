// The launch defaults that do not fit on one line of the tuning table (see TuningTable.h).
#include "data/TuningTable.h"

namespace tuning {

FloatRows DefaultWagonPatternRate() {
    const std::vector<float> A{0, 0, 0, 0, 0, 10, 10, 10, 10, 0, 0, 0, 0};
    const std::vector<float> B{0, 4, 2, 0, 0, 10, 10, 10, 10, 2, 2, 2, 0};
    const std::vector<float> C{0, 8, 4, 0, 0, 10, 10, 10, 10, 2, 2, 2, 0};
    const std::vector<float> D{0, 12, 6, 0, 0, 10, 10, 10, 10, 2, 2, 2, 0};
    const std::vector<float> E{0, 16, 8, 0, 0, 10, 10, 10, 10, 4, 4, 4, 3};
    const std::vector<float> F{0, 20, 10, 0, 0, 10, 10, 10, 10, 4, 4, 4, 3};
    const std::vector<float> G{0, 24, 12, 0, 0, 10, 10, 10, 10, 4, 4, 4, 3};
    const std::vector<float> H{0, 28, 14, 0, 0, 10, 10, 10, 10, 4, 4, 4, 3};
    // Levels 0 to 2 each get their own copy of row A.
    return {A, A, A, B, C, D, E, F, G, H};
}

std::string LevelRowLabel(const char* pattern, std::size_t index) {
    std::string label = pattern;
    const std::size_t mark = label.find('#');
    if (mark != std::string::npos) label.replace(mark, 1, std::to_string(index + 1));
    return label;
}

}  // namespace tuning
