// FontLibrary: finding the font files, baking distance-field glyphs into the atlas, laying out lines.
#include "engine/gfx/font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/file_bytes.h"
#include "engine/core/log.h"

namespace engine {

// Turns UTF-8 text into textured quads over one shared atlas of distance-field glyphs. The
// constructor loads up to four faces at fixed indices, and an empty path marks one that can't be
// used. LayoutLine decodes the text and asks GlyphFor for each character, which picks a face,
// bakes the glyph on first use and caches it. Metrics are kept in pixels at kBakeSize and scaled
// to the requested size during layout. Every bake raises revision_ and stamps the rows it touched,
// so AtlasRowsSince can tell a reader which part of the atlas to take again.
struct FontLibrary::Face {
    std::string path;
    FileBytes data;  // stb_truetype reads the face in place
    // Keeps a pointer into data's bytes, so data must stay loaded and unmoved for as long as this
    // is used.
    stbtt_fontinfo info{};
    float bakeScale = 0;                         // font units to pixels at kBakeSize
    float ascent = 0, descent = 0, lineGap = 0;  // pixels at kBakeSize
};

namespace {

// The position is the face index used throughout: 0 and 1 are Latin regular and bold, 2 and 3
// Korean regular and bold. kPackages runs in step with it.
constexpr const char* kFileNames[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "NanumGothic.ttf",
                                       "NanumGothicBold.ttf"};
constexpr const char* kPackages[4] = {"fonts-dejavu-core", "fonts-dejavu-core", "fonts-nanum", "fonts-nanum"};

// Returns the first file of exactly this name, so earlier folders win, or an empty string when
// none has it.
std::string FindFile(const std::vector<std::string>& folders, const char* name) {
    namespace fs = std::filesystem;
    for (const std::string& folder : folders) {
        // The error_code overloads report failures without throwing: a missing folder is skipped,
        // and an error during the walk moves on to the next folder.
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) continue;
        for (auto it =
                 fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            if (it->path().filename() == name) return it->path().string();
        }
    }
    return {};
}

std::vector<std::string> SystemFolders() {
    std::vector<std::string> folders;
    // Placed first so that a font found here takes precedence over an installed one.
    if (const char* own = std::getenv("TRUNDLO_FONT_DIR")) folders.emplace_back(own);
    folders.emplace_back("/usr/share/fonts");
    folders.emplace_back("/usr/local/share/fonts");
    if (const char* home = std::getenv("HOME")) folders.push_back(std::string(home) + "/.local/share/fonts");
    return folders;
}

// Unicode's Hangul syllables, Jamo and compatibility Jamo. It only decides which script's face is
// tried first.
bool IsHangul(std::uint32_t c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}

}  // namespace

// Needs i < s.size() and always moves i forward, so loops over a string end even on malformed
// input, which yields U+FFFD. For the bytes C3 A9, the first gives 0x03 and one extra byte; (0x03
// << 6) | 0x29 is 0xE9.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    std::uint32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // i + extra is the index of the sequence's last byte. If that lies past the end, the rest of
    // the string is consumed as one replacement character.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        i = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // Stops on the offending byte, not after it, so a character starting there is still
            // read: C3 41 gives U+FFFD and then 'A'.
            i += static_cast<std::size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

FontLibrary& FontLibrary::Shared() {
    static FontLibrary library(SystemFolders());
    return library;
}

FontLibrary::FontLibrary(std::vector<std::string> searchFolders)
    : atlas_(kAtlasSize * kAtlasSize, 0), rowRevision_(kAtlasSize, 0) {
    for (int f = 0; f < 4; ++f) {
        auto face = std::make_unique<Face>();
        face->path = FindFile(searchFolders, kFileNames[f]);
        if (!face->path.empty()) {
            face->data = FileBytes(face->path);
            // An empty file (one that could not be read) is not looked into at all.
            const int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
            if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
                Log::Line("font unreadable: " + face->path + "; text in it is not drawn");
                // The empty path is what HasFace and PickFace test, so a broken file is treated
                // just like a missing one.
                face->path.clear();
                face->data = FileBytes();
            } else {
                face->bakeScale = stbtt_ScaleForPixelHeight(&face->info, kBakeSize);
                int a = 0, d = 0, g = 0;
                stbtt_GetFontVMetrics(&face->info, &a, &d, &g);
                face->ascent = static_cast<float>(a) * face->bakeScale;
                face->descent = static_cast<float>(d) * face->bakeScale;
                face->lineGap = static_cast<float>(g) * face->bakeScale;
            }
        } else if (f == 0 || f == 2) {
            // Only the regular faces are reported; without a bold one PickFace uses the regular
            // face of that script.
            Log::Line(std::string("font missing: ") + kFileNames[f] +
                      " not found under /usr/share/fonts (install " + kPackages[f] + "); " +
                      (f == 0 ? "Latin" : "Korean") + " text is not drawn");
        }
        // Added even when nothing was loaded, so that indices 0 to 3 always exist.
        faces_.push_back(std::move(face));
    }
}

FontLibrary::~FontLibrary() = default;

bool FontLibrary::HasFace(FontFace face) const {
    return !faces_[static_cast<int>(face)]->path.empty();
}
const std::string& FontLibrary::PathOf(FontFace face) const {
    return faces_[static_cast<int>(face)]->path;
}

namespace {
const float kFallbackAscent = 0.76f, kFallbackDescent = -0.24f;
}

float FontLibrary::Ascent(float size) const {
    // One face sets the metrics for the whole line, Korean text included; the Korean face is used
    // only when the Latin one is missing.
    const Face& f = *faces_[HasFace(FontFace::Latin) ? 0 : 2];
    return f.path.empty() ? size * kFallbackAscent : f.ascent * size / kBakeSize;
}
float FontLibrary::Descent(float size) const {
    const Face& f = *faces_[HasFace(FontFace::Latin) ? 0 : 2];
    return f.path.empty() ? size * kFallbackDescent : f.descent * size / kBakeSize;
}
float FontLibrary::LineHeight(float size) const {
    const Face& f = *faces_[HasFace(FontFace::Latin) ? 0 : 2];
    // Descent is negative below the baseline, so subtracting it adds to the height.
    return f.path.empty() ? size * 1.17f : (f.ascent - f.descent + f.lineGap) * size / kBakeSize;
}

// Tries the character's own script first, then the other, with one weight of each. Returns -1 only
// when neither candidate is loaded.
int FontLibrary::PickFace(std::uint32_t codepoint, bool bold) const {
    const int latin = bold && HasFace(FontFace::LatinBold) ? 1 : 0;
    const int korean = bold && HasFace(FontFace::KoreanBold) ? 3 : 2;
    const int order[2] = {IsHangul(codepoint) ? korean : latin, IsHangul(codepoint) ? latin : korean};
    for (int f : order) {
        const Face& face = *faces_[f];
        if (!face.path.empty() && stbtt_FindGlyphIndex(&face.info, static_cast<int>(codepoint)) != 0)
            return f;
    }
    // Not in any face: the primary face's missing-glyph box, if it is there at all.
    return faces_[order[0]]->path.empty() ? (faces_[order[1]]->path.empty() ? -1 : order[1]) : order[0];
}

// Fills the atlas in rows from left to right, with a one-pixel gap between glyphs so that
// filtering does not mix neighbours. x and y are set only on success.
bool FontLibrary::Pack(int w, int h, int& x, int& y) {
    if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return false;
    if (shelfX_ + w + 1 > kAtlasSize) {
        shelfX_ = 1;
        // The next row starts below the tallest glyph of this one: a row at y 1 with height 50
        // puts the next at 52.
        shelfY_ += shelfH_ + 1;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 1 > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

// The returned reference lasts only until the cache is next cleared, which a later call may do, so
// callers should not hold it across calls.
const FontLibrary::Glyph& FontLibrary::GlyphFor(std::uint32_t codepoint, bool bold) {
    // The lowest bit is the weight, so regular and bold are cached apart: bold 'A' (0x41) has key
    // 0x83.
    const std::uint64_t key = (static_cast<std::uint64_t>(codepoint) << 1) | (bold ? 1u : 0u);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    const int fi = PickFace(codepoint, bold);
    if (fi >= 0) {
        Face& face = *faces_[fi];
        g.faceIndex = fi;
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&face.info, static_cast<int>(codepoint), &adv, &lsb);
        g.advance = static_cast<float>(adv) * face.bakeScale;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        // The outline lies at 128 and the value falls to 0 at kSdfPadding pixels outside it.
        // Glyphs with no outline, such as a space, give null and keep only their advance.
        unsigned char* sdf =
            stbtt_GetCodepointSDF(&face.info, face.bakeScale, static_cast<int>(codepoint), kSdfPadding, 128,
                                  128.0f / kSdfPadding, &w, &h, &xoff, &yoff);
        if (sdf && w > 0 && h > 0) {
            int x = 0, y = 0;
            if (!Pack(w, h, x, y)) {
                // Full: start a fresh atlas (glyphs are baked again as they are needed).
                glyphs_.clear();
                std::fill(atlas_.begin(), atlas_.end(), 0);
                shelfX_ = shelfY_ = 1;
                shelfH_ = 0;
                Pack(w, h, x, y);
                // Wiping the atlas changed every row, not just those of the new glyph, so all of
                // them count as new.
                std::fill(rowRevision_.begin(), rowRevision_.end(), revision_ + 1);
            }
            // Stamped with the number revision_ takes at the end of this block, so a reader
            // holding the current revision sees these rows as newer.
            for (int row = y; row < y + h; ++row) rowRevision_[static_cast<std::size_t>(row)] = revision_ + 1;
            for (int row = 0; row < h; ++row) {
                std::memcpy(&atlas_[static_cast<std::size_t>((y + row) * kAtlasSize + x)], sdf + row * w,
                            static_cast<std::size_t>(w));
            }
            g.valid = true;
            // stb_truetype measures y downwards from the baseline; negated, this is the height of
            // the bitmap's top above it.
            g.offset = Vec2(static_cast<float>(xoff), static_cast<float>(-yoff));
            g.size = Vec2(static_cast<float>(w), static_cast<float>(h));
            g.uvMin = Vec2(static_cast<float>(x), static_cast<float>(y)) / static_cast<float>(kAtlasSize);
            g.uvMax =
                Vec2(static_cast<float>(x + w), static_cast<float>(y + h)) / static_cast<float>(kAtlasSize);
            ++revision_;
        }
        if (sdf) stbtt_FreeSDF(sdf, nullptr);
    }
    // Characters without a face or a bitmap are cached too, so the lookup is not repeated for
    // them.
    return glyphs_.emplace(key, g).first->second;
}

// Moves a pen along the baseline and appends one quad per visible glyph, relative to the line's
// start. With a null out it only measures, but it still bakes glyphs that are not cached yet.
float FontLibrary::LayoutLine(std::string_view utf8, float size, bool bold, std::vector<GlyphQuad>* out) {
    const float k = size / kBakeSize;
    float pen = 0;
    std::uint32_t prev = 0;
    int prevFace = -1;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = NextCodepoint(utf8, i);
        if (cp == '\n' || cp == '\r') continue;
        const Glyph& g = GlyphFor(cp, bold);
        if (g.faceIndex < 0) continue;
        // Kerning pairs exist only within a font, so a change of face between two characters gets
        // none.
        if (prev && prevFace == g.faceIndex) {
            const Face& f = *faces_[g.faceIndex];
            pen += static_cast<float>(
                       stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(prev), static_cast<int>(cp))) *
                   f.bakeScale * k;
        }
        if (g.valid && out) {
            GlyphQuad q;
            // offset.y is the glyph's top, so its bottom is one height lower. With k 0.5, offset.y
            // 30 and height 40, the quad runs from -5 to 15.
            q.min = Vec2(pen + g.offset.x * k, (g.offset.y - g.size.y) * k);
            q.max = Vec2(pen + (g.offset.x + g.size.x) * k, g.offset.y * k);
            q.uvTopLeft = g.uvMin;
            q.uvBottomRight = g.uvMax;
            out->push_back(q);
        }
        pen += g.advance * k;
        // Kept as plain values, since the next GlyphFor may clear the cache that g refers to.
        prev = cp;
        prevFace = g.faceIndex;
    }
    return pen;
}

void FontLibrary::Prebake(std::string_view utf8, bool bold) {
    for (std::size_t i = 0; i < utf8.size();) GlyphFor(NextCodepoint(utf8, i), bold);
}

void FontLibrary::QueuePrebake(std::string_view utf8, bool bold) {
    // Decoded right away, so the caller's string need not outlive this call.
    for (std::size_t i = 0; i < utf8.size();) queued_.push_back({NextCodepoint(utf8, i), bold});
}

// Bakes queued characters until the time is used up. The clock is checked after each one, so even
// a budget of 0 makes progress by one, and a call can overrun by one glyph's baking.
void FontLibrary::BakeQueued(double seconds) {
    const auto start = std::chrono::steady_clock::now();
    while (queueNext_ < queued_.size()) {
        const Queued q = queued_[queueNext_++];
        GlyphFor(q.codepoint, q.bold);
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds) break;
    }
    // Taken entries stay in the vector until all are done, which avoids shifting the rest after
    // every glyph.
    if (queueNext_ == queued_.size()) {
        queued_.clear();
        queueNext_ = 0;
    }
}

// Gives one range, top included and bottom not, around all rows stamped after revision. Changes in
// rows 10 to 19 and 50 to 59 give 10 and 60, unchanged rows between them included. When nothing is
// newer, top stays above bottom and the result is false.
bool FontLibrary::AtlasRowsSince(std::uint64_t revision, int& top, int& bottom) const {
    top = kAtlasSize;
    bottom = 0;
    for (int row = 0; row < kAtlasSize; ++row) {
        if (rowRevision_[static_cast<std::size_t>(row)] > revision) {
            top = std::min(top, row);
            bottom = row + 1;
        }
    }
    return top < bottom;
}

// Runs the same layout as drawing does, so the width agrees with the advance CanvasDrawList::Text
// returns.
float FontLibrary::MeasureLine(std::string_view utf8, float size, bool bold) {
    return LayoutLine(utf8, size, bold, nullptr);
}

}  // namespace engine
