// engine::FontLibrary: the game's TrueType fonts (DejaVu Sans for Latin, NanumGothic for Korean, each with
// a bold cut) found under the system font folders, and a glyph atlas of signed-distance glyphs that draw
// crisp at any size. Layout turns UTF-8 into positioned glyph quads; it needs no GPU, so UI code can
// measure text headless. A glyph missing from the Latin face comes from the Korean one and vice versa.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class FontFace { Latin, LatinBold, Korean, KoreanBold };

// One glyph quad, in the layout's units: the text starts at x = 0 on the baseline y = 0, y up.
struct GlyphQuad {
    Vec2 min, max;  // layout units
    // Atlas coordinates (0..1, v grows down the atlas rows) of the top-left corner (min.x, max.y) and of
    // the bottom-right corner (max.x, min.y).
    Vec2 uvTopLeft, uvBottomRight;
};

class FontLibrary {
public:
    // Atlas of single-channel distance values, kAtlasSize square.
    static constexpr int kAtlasSize = 2048;
    // Glyphs are rasterised once at this pixel height; the distance field spans kSdfPadding pixels.
    static constexpr float kBakeSize = 48;
    static constexpr int kSdfPadding = 6;

    // The process's fonts, loaded on first use. Logs one clear line per missing font file.
    static FontLibrary& Shared();
    // Loads from explicit folders (tests); Shared() uses the system folders.
    explicit FontLibrary(std::vector<std::string> searchFolders);
    ~FontLibrary();

    bool HasFace(FontFace face) const;
    // Which of the four files were found, for messages: "" when missing.
    const std::string& PathOf(FontFace face) const;

    // Line metrics for a size (the size is the distance between baselines' em: ascent - descent).
    float Ascent(float size) const;
    float Descent(float size) const;  // negative
    float LineHeight(float size) const;

    // Lays out one line of UTF-8 text (line breaks are skipped) at a size, appending a quad per visible
    // glyph to out (may be null). Returns the advance width. bold picks the bold cuts.
    float LayoutLine(std::string_view utf8, float size, bool bold, std::vector<GlyphQuad>* out);
    float MeasureLine(std::string_view utf8, float size, bool bold);
    // Bakes glyphs ahead of need, now (a Latin glyph costs about 1.5 ms, a Hangul one about 7 ms).
    void Prebake(std::string_view utf8, bool bold);
    // The same, a little at a time: BakeQueued bakes queued glyphs for about this long (at least one). The
    // renderer queues printable ASCII in both weights when it starts and bakes some after each frame, so the
    // first frame does not wait for glyphs it does not draw and no frame of play waits for a digit.
    void QueuePrebake(std::string_view utf8, bool bold);
    void BakeQueued(double seconds);
    bool hasQueued() const { return queueNext_ < queued_.size(); }

    // The atlas pixels (kAtlasSize^2 bytes) and a counter that changes whenever new glyphs were added.
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }
    std::uint64_t atlasRevision() const { return revision_; }
    // The band of atlas rows [top, bottom) changed after a revision; false when none did.
    bool AtlasRowsSince(std::uint64_t revision, int& top, int& bottom) const;

private:
    struct Face;
    struct Glyph {
        bool valid = false;
        float advance = 0;  // at kBakeSize
        Vec2 offset{0, 0};  // bitmap top-left relative to the pen, at kBakeSize, y up
        Vec2 size{0, 0};    // bitmap size in pixels
        Vec2 uvMin{0, 0}, uvMax{0, 0};
        int faceIndex = -1;
    };
    const Glyph& GlyphFor(std::uint32_t codepoint, bool bold);
    int PickFace(std::uint32_t codepoint, bool bold) const;
    bool Pack(int w, int h, int& x, int& y);

    std::vector<std::unique_ptr<Face>> faces_;  // indexed by FontFace
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::vector<std::uint8_t> atlas_;
    std::vector<std::uint64_t> rowRevision_;  // by atlas row: the revision that last changed it
    struct Queued {
        std::uint32_t codepoint;
        bool bold;
    };
    std::vector<Queued> queued_;
    std::size_t queueNext_ = 0;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    std::uint64_t revision_ = 1;
};

// The next code point of a UTF-8 string from index i (advanced); malformed bytes read as U+FFFD.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i);

}  // namespace engine
