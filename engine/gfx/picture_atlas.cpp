// PictureAtlas: promises, making on demand or in spare time, shelf packing and premultiplied copies.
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
    e.state = State::Made;
    ++revision_;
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
    waiting_ = 0;
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++revision_;
}

}  // namespace engine
