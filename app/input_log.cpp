// Input log files: a header line with the seed and frame rate, then one event per line
// "FRAME KIND ID X Y TEXT" with TEXT percent-encoded so it survives spaces and newlines.
// Reading is strict: a log is often edited by hand to cut a bug down, and a line the game cannot play
// exactly is refused with its line and reason rather than guessed at.
#include "app/input_log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "app/number_rules.h"

namespace app {
namespace {

constexpr const char* kMagic = "trundlo-input-log";
constexpr const char* kKinds[] = {"down", "up",    "move", "keydown", "keyup",  "text",
                                  "type", "focus", "mode", "video",   "signin", "set"};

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

template <class T>
std::string Shortest(T value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The text back from its encoded form; false for a '%' not followed by two hexadecimal digits.
bool Decode(const std::string& s, std::string& out) {
    out.clear();
    if (s == "-") return true;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        const int hi = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
        const int lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::optional<float> ReadCoordinate(const std::string& text) {
    if (!ReadDecimal(text)) return std::nullopt;
    // read as a float directly, so the shortest form Format writes comes back bit for bit
    std::string_view digits(text);
    if (digits.front() == '+') digits.remove_prefix(1);
    float value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// What the event's own fields must hold for the game to play it; empty when they do.
std::string CheckEvent(const LoggedInput& e) {
    if (e.kind == "focus" && e.id != 0 && e.id != 1) return "focus takes id 0 (lost) or 1 (gained)";
    if (e.kind == "video" && e.text != "finish" && e.text != "close")
        return "video takes 'finish' or 'close'";
    if (e.kind == "signin" && e.text != "yes" && e.text != "no") return "signin takes 'yes' or 'no'";
    if (e.kind == "mode") {
        const bool ok = e.text == "rewarded ready" || e.text == "rewarded offline" ||
                        e.text == "rewarded flaky" || e.text == "interstitial ready" ||
                        e.text == "interstitial offline";
        if (!ok) return "mode takes 'rewarded ready|offline|flaky' or 'interstitial ready|offline'";
    }
    if ((e.kind == "type" || e.kind == "set") && e.text.empty()) return e.kind + " needs a name";
    return {};
}

}  // namespace

std::string InputLog::Format() const {
    // The shortest text that reads back to the same value: a replay must feed the very positions and
    // frame time the recorded run had.
    std::ostringstream f;
    f << kMagic << " 1 seed " << seed << " fps " << Shortest(fps) << "\n";
    for (const auto& e : events) {
        f << e.frame << ' ' << e.kind << ' ' << e.id << ' ' << Shortest(e.x) << ' ' << Shortest(e.y) << ' '
          << Encode(e.text) << "\n";
    }
    return f.str();
}

bool InputLog::Save(const std::string& path, std::string& error) const {
    std::ofstream f(path);
    if (!f) {
        error = path + ": cannot be written";
        return false;
    }
    f << Format();
    f.flush();
    if (!f) {
        error = path + ": write failed";
        return false;
    }
    return true;
}

std::optional<InputLog> InputLog::Parse(const std::string& text, const std::string& name,
                                        std::string& error) {
    std::istringstream f(text);
    InputLog log;
    std::string line;
    int lineNo = 1;
    auto fail = [&](const std::string& why) {
        error = name + ":" + std::to_string(lineNo) + ": " + why;
        if (!line.empty()) error += " (in '" + line.substr(0, 120) + "')";
        return std::nullopt;
    };
    if (!std::getline(f, line)) return fail("empty file");
    const std::vector<std::string> head = Words(line);
    if (head.size() != 6 || head[0] != kMagic || head[2] != "seed" || head[4] != "fps")
        return fail("not a trundlo input log");
    if (head[1] != "1") return fail("input log version " + head[1] + " is not known (this game reads 1)");
    const std::optional<std::uint64_t> seed = ReadWhole(head[3]);
    if (!seed)
        return fail(RangeMessage("the seed", "a whole number from 0 to 18446744073709551615", head[3]));
    const std::optional<double> fps = ReadDecimal(head[5]);
    if (!fps || *fps < kMinFps || *fps > kMaxFps)
        return fail(RangeMessage("fps", "a number from 1 to 1000", head[5]));
    log.seed = *seed;
    log.fps = *fps;

    std::uint64_t lastFrame = 0;
    while (std::getline(f, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        if (w.size() != 6) return fail("an event is FRAME KIND ID X Y TEXT");
        LoggedInput e;
        const std::optional<std::uint64_t> frame = ReadWhole(w[0]);
        if (!frame || *frame > kMaxFrames)
            return fail(
                RangeMessage("the frame", "a whole number from 0 to " + std::to_string(kMaxFrames), w[0]));
        if (*frame < lastFrame)
            return fail("frame " + w[0] + " comes before frame " + std::to_string(lastFrame));
        e.frame = *frame;
        e.kind = w[1];
        if (std::find(std::begin(kKinds), std::end(kKinds), e.kind) == std::end(kKinds))
            return fail("unknown event kind '" + e.kind + "'");
        const std::optional<int> id = ReadInt(w[2]);
        if (!id) return fail("the id must be a whole number: " + w[2]);
        e.id = *id;
        const std::optional<float> x = ReadCoordinate(w[3]), y = ReadCoordinate(w[4]);
        if (!x || !y) return fail("the position must be two finite numbers: " + w[3] + " " + w[4]);
        e.x = *x;
        e.y = *y;
        if (!Decode(w[5], e.text)) return fail("bad percent code in the text (each % takes two hex digits)");
        if (const std::string why = CheckEvent(e); !why.empty()) return fail(why);
        lastFrame = e.frame;
        log.events.push_back(std::move(e));
        log.lines.push_back(lineNo);
    }
    return log;
}

std::optional<InputLog> InputLog::Load(const std::string& path, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << f.rdbuf();
    return Parse(text.str(), path, error);
}

}  // namespace app
