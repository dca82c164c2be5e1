// Log lines to stderr, an optional file and any live test capture.
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::FILE* g_file = nullptr;
bool g_stderr = true;
Log::Capture* g_capture = nullptr;
// Lines come from the frame thread and, while the window opens, from the workers that build the game
// beside it: one line at a time, whole.
std::mutex g_mutex;
}  // namespace

void Log::Line(std::string_view text) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_stderr) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (g_file) {
        std::fwrite(text.data(), 1, text.size(), g_file);
        std::fputc('\n', g_file);
        std::fflush(g_file);
    }
    if (g_capture) g_capture->lines_.emplace_back(text);
}

bool Log::OpenFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_file) {
        std::fclose(g_file);
        g_file = nullptr;
    }
    if (path.empty()) return true;
    g_file = std::fopen(path.c_str(), "a");
    return g_file != nullptr;
}

void Log::SetStderr(bool enabled) {
    g_stderr = enabled;
}

Log::Capture::Capture() : previous_(g_capture) {
    g_capture = this;
}
Log::Capture::~Capture() {
    g_capture = previous_;
}

bool Log::Capture::Contains(std::string_view text) const {
    for (const auto& line : lines_) {
        if (line == text) return true;
    }
    return false;
}

}  // namespace engine
