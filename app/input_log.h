// The record of a headless session's inputs: the seed and every input event with the frame it went in.
// Written by --record, read back by --replay; the game is deterministic for a seed, a frame time and this
// log, so a replay reproduces the same telemetry frame for frame.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct LoggedInput {
    std::uint64_t frame = 0;
    std::string kind;  // down, up, move, keydown, keyup, text, type, focus, mode, video, signin, set
    int id = 0;
    float x = 0, y = 0;
    std::string text;
};

class InputLog {
public:
    std::uint64_t seed = 0;
    double fps = 45;
    std::vector<LoggedInput> events;
    std::vector<int> lines;  // the file line of each event, when read by Parse (for messages)

    void Add(LoggedInput e) { events.push_back(std::move(e)); }
    // The file's text (what Save writes); Parse reads it back into the same log.
    std::string Format() const;
    bool Save(const std::string& path, std::string& error) const;
    static std::optional<InputLog> Load(const std::string& path, std::string& error);
    // Reads a log's text; on a bad line returns nothing and sets error to "NAME:LINE: reason".
    static std::optional<InputLog> Parse(const std::string& text, const std::string& name,
                                         std::string& error);
};

}  // namespace app
