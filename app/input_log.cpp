// Input log files: a header line with the seed and frame rate, then one event per line
// "FRAME KIND ID X Y TEXT" with TEXT percent-encoded so it survives spaces and newlines.
#include "app/input_log.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace app {
namespace {
std::string Encode(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c <= ' ' || c == '%' || c >= 0x7f) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out.empty() ? "-" : out;
}
std::string Decode(const std::string& s) {
    if (s == "-") return "";
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}
}  // namespace

bool InputLog::Save(const std::string& path, std::string& error) const {
    std::ofstream f(path);
    if (!f) {
        error = path + ": cannot be written";
        return false;
    }
    f << "trundlo-input-log 1 seed " << seed << " fps " << fps << "\n";
    for (const auto& e : events) {
        f << e.frame << ' ' << e.kind << ' ' << e.id << ' ' << e.x << ' ' << e.y << ' ' << Encode(e.text)
          << "\n";
    }
    if (!f) {
        error = path + ": write failed";
        return false;
    }
    return true;
}

std::optional<InputLog> InputLog::Load(const std::string& path, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    InputLog log;
    std::string line, magic, seedWord, fpsWord;
    int version = 0;
    if (!std::getline(f, line)) {
        error = path + ":1: empty file";
        return std::nullopt;
    }
    std::istringstream head(line);
    if (!(head >> magic >> version >> seedWord >> log.seed >> fpsWord >> log.fps) ||
        magic != "trundlo-input-log" || version != 1 || seedWord != "seed" || fpsWord != "fps") {
        error = path + ":1: not a trundlo input log";
        return std::nullopt;
    }
    int lineNo = 1;
    std::uint64_t lastFrame = 0;
    while (std::getline(f, line)) {
        ++lineNo;
        if (line.empty()) continue;
        std::istringstream in(line);
        LoggedInput e;
        std::string text;
        if (!(in >> e.frame >> e.kind >> e.id >> e.x >> e.y >> text) || e.frame < lastFrame) {
            error = path + ":" + std::to_string(lineNo) + ": bad event line";
            return std::nullopt;
        }
        lastFrame = e.frame;
        e.text = Decode(text);
        log.events.push_back(std::move(e));
    }
    return log;
}

}  // namespace app
