// Rich-text parsing into styled runs: <b>, <color=#RRGGBB[AA]>, <size=N>, anything else literal.
#include "engine/ui/rich_text.h"

#include <charconv>
#include <cstdint>

namespace engine {

namespace {

enum class TagKind { Bold, Color, Size };

struct Tag {
    TagKind kind;
    bool closing = false;
    Color color;
    float size = 0;
    std::size_t length = 0;  // bytes of the whole tag, '<' to '>'
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHexColor(std::string_view v, Color& out) {
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
        const int hi = HexDigit(v[i + 1]), lo = HexDigit(v[i + 2]);
        if (hi < 0 || lo < 0) return false;
        c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

bool ParseSize(std::string_view v, float& out) {
    if (v.empty() || v.size() > 8) return false;
    int value = 0;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (ec != std::errc() || ptr != v.data() + v.size() || value <= 0 || value > 1000) return false;
    out = static_cast<float>(value);
    return true;
}

// A well-formed tag of the subset at text[pos] ('<'), or false.
bool ReadTag(std::string_view text, std::size_t pos, Tag& tag) {
    const std::size_t end = text.find('>', pos + 1);
    if (end == std::string_view::npos) return false;
    std::string_view body = text.substr(pos + 1, end - pos - 1);
    tag.length = end - pos + 1;
    tag.closing = !body.empty() && body[0] == '/';
    if (tag.closing) {
        body.remove_prefix(1);
        if (body == "b")
            tag.kind = TagKind::Bold;
        else if (body == "color")
            tag.kind = TagKind::Color;
        else if (body == "size")
            tag.kind = TagKind::Size;
        else
            return false;
        return true;
    }
    if (body == "b") {
        tag.kind = TagKind::Bold;
        return true;
    }
    if (body.starts_with("color=")) {
        tag.kind = TagKind::Color;
        return ParseHexColor(body.substr(6), tag.color);
    }
    if (body.starts_with("size=")) {
        tag.kind = TagKind::Size;
        return ParseSize(body.substr(5), tag.size);
    }
    return false;
}

// The style of the open tags applied in order over the base (so closing a tag in the middle of the stack
// keeps the ones opened inside it).
TextStyle StyleOf(const TextStyle& base, const std::vector<Tag>& open) {
    TextStyle s = base;
    for (const Tag& t : open) {
        if (t.kind == TagKind::Bold) s.bold = true;
        // The tag picks the colour; the label's own alpha still applies, so fading a label fades it all.
        if (t.kind == TagKind::Color)
            s.color = Color(t.color.r, t.color.g, t.color.b, t.color.a * base.color.a);
        if (t.kind == TagKind::Size) s.size = t.size;
    }
    return s;
}

void Emit(std::vector<TextRun>& out, std::string_view piece, const TextStyle& style) {
    if (piece.empty()) return;
    if (!out.empty() && out.back().style == style) {
        out.back().text.append(piece);
        return;
    }
    out.push_back({std::string(piece), style});
}

}  // namespace

void ParseRichText(std::string_view text, const TextStyle& base, std::vector<TextRun>& out) {
    out.clear();
    std::vector<Tag> open;
    TextStyle style = base;
    std::size_t literalStart = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] != '<') {
            ++pos;
            continue;
        }
        Tag tag;
        bool consumed = false;
        if (ReadTag(text, pos, tag)) {
            if (!tag.closing) {
                open.push_back(tag);
                consumed = true;
            } else {
                // Closes the innermost open tag of its kind; without one it is literal text.
                for (std::size_t i = open.size(); i-- > 0;) {
                    if (open[i].kind != tag.kind) continue;
                    open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
                    consumed = true;
                    break;
                }
            }
        }
        if (!consumed) {
            ++pos;  // a literal '<'
            continue;
        }
        Emit(out, text.substr(literalStart, pos - literalStart), style);
        style = StyleOf(base, open);
        pos += tag.length;
        literalStart = pos;
    }
    Emit(out, text.substr(literalStart), style);
}

std::string StripRichText(std::string_view text) {
    std::vector<TextRun> runs;
    ParseRichText(text, TextStyle{}, runs);
    std::string plain;
    for (const auto& r : runs) plain += r.text;
    return plain;
}

}  // namespace engine
