// engine::PictureAtlas: small RGBA pictures the UI shows by name (an image whose sprite is
// "picture:<name>"), packed side by side into one texture-sized page. A picture is promised with the
// function that makes it and is made once: by the first paint that needs it, or earlier in a renderer's
// spare time (MakeQueued). Nothing is made in a run that never draws, so a headless game pays only for the
// promise. The page's smaller mip levels are kept beside it and brought up to date where a picture lands,
// so a backend sends only the part of each level that changed (ChangedSince) and never rebuilds the chain.
// Needs no GPU.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Pixels of a picture as its maker returns them: width x height RGBA, rows from the top, straight alpha.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

class PictureAtlas {
public:
    static constexpr int kWidth = 1024, kHeight = 1024;
    // Empty pixels kept around every picture, so filtering and smaller mip levels do not bleed a
    // neighbour into it.
    static constexpr int kGutter = 4;
    // Level 0 is the page; each next level halves it, down to 1 x 1.
    static constexpr int kLevels = 11;
    static_assert(kWidth == kHeight && (kWidth >> (kLevels - 1)) == 1);

    using Maker = std::function<Picture()>;

    // A rectangle of one level's pixels.
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
        bool empty() const { return width <= 0 || height <= 0; }
    };

    // Where a made picture sits: atlas coordinates (0..1, v grows down the rows) of its top-left and
    // bottom-right corners, and its size in pixels (for its aspect ratio).
    struct Region {
        Vec2 uvTopLeft{0, 0}, uvBottomRight{0, 0};
        int width = 0, height = 0;
    };

    // The process's atlas, which the painter and the renderer read.
    static PictureAtlas& Main();

    PictureAtlas();

    // Registers a picture under a name. A name already promised or made keeps what it has: pictures are
    // made once per process, whatever scene asks again.
    void Promise(std::string name, Maker make);
    bool IsPromised(std::string_view name) const;
    // The picture's place, made now if it was only promised; null for an unknown name, a maker that gave
    // no pixels and a picture that does not fit in what is left of the page (each logged once).
    const Region* Find(std::string_view name);
    // Makes promised pictures for about this long (at least one while any waits).
    void MakeQueued(double seconds);
    bool hasQueued() const { return waiting_ > 0; }

    // kWidth x kHeight RGBA with premultiplied alpha, rows from the top, and a counter that changes
    // whenever a picture was added.
    const std::vector<unsigned char>& pixels() const { return pixels_; }
    std::uint64_t revision() const { return revision_; }
    // Mip level `level` (1 to kLevels - 1) of pixels(): (kWidth >> level) squared RGBA, each texel the
    // mean of the 2 x 2 under it in the level above (the two rows' pair means, then their mean, each
    // rounded half up). Empty until the first picture is placed.
    const std::vector<unsigned char>& level(int level) const { return levels_[level]; }
    static int LevelSize(int level) { return kWidth >> level; }
    // The part of a level (0 is pixels()) that changed after `revision` was read: every picture placed
    // since, or the whole level once the page was cleared since (or for revision 0). Empty if nothing did.
    Area ChangedSince(std::uint64_t revision, int level) const;
    // No picture has been placed on the page (since it was made or last cleared): every pixel is empty.
    bool empty() const { return shelfX_ == 0 && shelfY_ == 0; }

    // Forgets every picture and promise (tests).
    void Clear();

private:
    enum class State { Promised, Made, Failed };
    struct Entry {
        std::string name;
        Maker make;
        State state = State::Promised;
        Region region;
        int x = 0, y = 0;            // its top-left pixel on the page
        std::uint64_t placedAt = 0;  // the revision its pixels arrived with
    };
    void Make(Entry& e);
    void RefreshLevels(int x, int y, int width, int height);
    bool Reserve(int width, int height, int& x, int& y);

    std::vector<Entry> entries_;
    std::vector<unsigned char> pixels_;
    std::vector<unsigned char> levels_[kLevels];  // [0] stays empty: level 0 is pixels_
    std::uint64_t revision_ = 1;
    std::uint64_t clearedAt_ = 1;  // the revision of the last Clear (or of the new page)
    int waiting_ = 0;
    // Shelf packing: pictures fill a row left to right; a new row starts under the tallest of the last.
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace engine
