// engine::Log: plain text lines with no levels, written to stderr and the game's log file.
// Tests capture the lines to assert on exact texts.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    // Writes one line (a trailing newline is added). Safe from any thread.
    static void Line(std::string_view text);

    // Where lines go besides stderr; an empty path closes the file. Returns false if it cannot be opened.
    static bool OpenFile(const std::string& path);
    static void SetStderr(bool enabled);

    // Capture for tests: while a capture is alive every line is also kept in it.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        const std::vector<std::string>& Lines() const { return lines_; }
        bool Contains(std::string_view text) const;
        void Clear() { lines_.clear(); }

    private:
        friend class Log;
        std::vector<std::string> lines_;
        Capture* previous_ = nullptr;
    };
};

}  // namespace engine
