// PictureAtlas: promises, making on demand or in spare time, shelf packing, premultiplied copies and the
// kept mip levels.
#include "engine/gfx/picture_atlas.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"

namespace engine {

PictureAtlas& PictureAtlas::Main() {
    static PictureAtlas atlas;
    return atlas;
}

PictureAtlas::PictureAtlas() : pixels_(static_cast<std::size_t>(kWidth) * kHeight * 4, 0) {}

void PictureAtlas::Promise(std::string name, Maker make) {
    if (IsPromised(name) || !make) return;
    entries_.push_back({std::move(name), std::move(make), State::Promised, {}});
    ++waiting_;
}

bool PictureAtlas::IsPromised(std::string_view name) const {
    for (const Entry& e : entries_) {
        if (e.name == name) return true;
    }
    return false;
}

const PictureAtlas::Region* PictureAtlas::Find(std::string_view name) {
    for (Entry& e : entries_) {
        if (e.name != name) continue;
        if (e.state == State::Promised) Make(e);
        return e.state == State::Made ? &e.region : nullptr;
    }
    return nullptr;
}

void PictureAtlas::MakeQueued(double seconds) {
    const auto start = std::chrono::steady_clock::now();
    for (Entry& e : entries_) {
        if (e.state != State::Promised) continue;
        Make(e);
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds) break;
    }
}

void PictureAtlas::Make(Entry& e) {
    --waiting_;
    Picture p = e.make();
    e.make = nullptr;  // made once: what the maker holds goes with it
    e.state = State::Failed;
    const std::size_t expected = static_cast<std::size_t>(p.width > 0 ? p.width : 0) *
                                 static_cast<std::size_t>(p.height > 0 ? p.height : 0) * 4;
    if (p.width <= 0 || p.height <= 0 || p.rgba.size() != expected) {
        Log::Line("picture '" + e.name + "' was made without pixels; it is not shown");
        return;
    }
    int x = 0, y = 0;
    if (!Reserve(p.width, p.height, x, y)) {
        Log::Line("picture '" + e.name + "' (" + std::to_string(p.width) + " x " + std::to_string(p.height) +
                  ") does not fit in the picture atlas; it is not shown");
        return;
    }
    for (int row = 0; row < p.height; ++row) {
        const unsigned char* src = &p.rgba[static_cast<std::size_t>(row) * p.width * 4];
        unsigned char* dst = &pixels_[(static_cast<std::size_t>(y + row) * kWidth + x) * 4];
        for (int col = 0; col < p.width; ++col, src += 4, dst += 4) {
            // Premultiplied, so that filtering between a picture's edge and the empty gutter is exact.
            const unsigned a = src[3];
            for (int k = 0; k < 3; ++k) dst[k] = static_cast<unsigned char>((src[k] * a + 127) / 255);
            dst[3] = static_cast<unsigned char>(a);
        }
    }
    e.region.uvTopLeft = Vec2(static_cast<float>(x) / kWidth, static_cast<float>(y) / kHeight);
    e.region.uvBottomRight =
        Vec2(static_cast<float>(x + p.width) / kWidth, static_cast<float>(y + p.height) / kHeight);
    e.region.width = p.width;
    e.region.height = p.height;
    e.x = x;
    e.y = y;
    e.state = State::Made;
    RefreshLevels(x, y, p.width, p.height);
    e.placedAt = ++revision_;
}

namespace {

// The level-`level` texels that cover level-0 pixels [from, from + count).
int LevelStart(int from, int level) {
    return from >> level;
}
int LevelEnd(int from, int count, int level) {
    return (from + count + (1 << level) - 1) >> level;
}

}  // namespace

// Each level is remade only over the texels the new picture reaches, from the level above, which is already
// up to date there; what lies around it keeps its texels, so the result equals a chain made from the whole
// page.
void PictureAtlas::RefreshLevels(int x, int y, int width, int height) {
    for (int k = 1; k < kLevels; ++k) {
        std::vector<unsigned char>& dst = levels_[k];
        const int size = LevelSize(k);
        if (dst.empty()) dst.assign(static_cast<std::size_t>(size) * size * 4, 0);
        const std::vector<unsigned char>& src = k == 1 ? pixels_ : levels_[k - 1];
        const std::size_t srcRow = static_cast<std::size_t>(size) * 2 * 4;
        const int x0 = LevelStart(x, k), x1 = LevelEnd(x, width, k);
        const int y0 = LevelStart(y, k), y1 = LevelEnd(y, height, k);
        for (int row = y0; row < y1; ++row) {
            const unsigned char* top = &src[static_cast<std::size_t>(row) * 2 * srcRow + x0 * 2 * 4];
            const unsigned char* bottom = top + srcRow;
            unsigned char* out = &dst[(static_cast<std::size_t>(row) * size + x0) * 4];
            for (int col = x0; col < x1; ++col, top += 8, bottom += 8, out += 4) {
                for (int c = 0; c < 4; ++c) {
                    // Each row's pair first, then the two rows, each mean rounded half up: the order and
                    // rounding of a GPU's bilinear blit, so the levels are what its own generator makes.
                    const unsigned upper = (top[c] + top[4 + c] + 1u) >> 1;
                    const unsigned lower = (bottom[c] + bottom[4 + c] + 1u) >> 1;
                    out[c] = static_cast<unsigned char>((upper + lower + 1u) >> 1);
                }
            }
        }
    }
}

PictureAtlas::Area PictureAtlas::ChangedSince(std::uint64_t revision, int level) const {
    const int size = LevelSize(level);
    if (revision < clearedAt_) return Area{0, 0, size, size};
    int x0 = size, y0 = size, x1 = 0, y1 = 0;
    for (const Entry& e : entries_) {
        if (e.state != State::Made || e.placedAt <= revision) continue;
        x0 = std::min(x0, LevelStart(e.x, level));
        y0 = std::min(y0, LevelStart(e.y, level));
        x1 = std::max(x1, LevelEnd(e.x, e.region.width, level));
        y1 = std::max(y1, LevelEnd(e.y, e.region.height, level));
    }
    return x1 > x0 && y1 > y0 ? Area{x0, y0, x1 - x0, y1 - y0} : Area{};
}

bool PictureAtlas::Reserve(int width, int height, int& x, int& y) {
    const int cellW = width + 2 * kGutter, cellH = height + 2 * kGutter;
    if (cellW > kWidth) return false;
    int left = shelfX_, top = shelfY_, tallest = shelfHeight_;
    if (left + cellW > kWidth) {  // the row is full: a new one under it
        top += tallest;
        left = 0;
        tallest = 0;
    }
    if (top + cellH > kHeight) return false;
    x = left + kGutter;
    y = top + kGutter;
    shelfX_ = left + cellW;
    shelfY_ = top;
    shelfHeight_ = std::max(tallest, cellH);
    return true;
}

void PictureAtlas::Clear() {
    entries_.clear();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    for (std::vector<unsigned char>& level : levels_) std::fill(level.begin(), level.end(), 0);
    waiting_ = 0;
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    clearedAt_ = ++revision_;
}

}  // namespace engine
