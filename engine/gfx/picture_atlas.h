// engine::PictureAtlas: small RGBA pictures the UI shows by name (an image whose sprite is
// "picture:<name>"), packed side by side into one texture-sized page. A picture is promised with the
// function that makes it and is made once: by the first paint that needs it, or earlier in a renderer's
// spare time (MakeQueued). Nothing is made in a run that never draws, so a headless game pays only for the
// promise. Needs no GPU; a backend uploads pixels() whenever revision() changes.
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

    using Maker = std::function<Picture()>;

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
    };
    void Make(Entry& e);
    bool Reserve(int width, int height, int& x, int& y);

    std::vector<Entry> entries_;
    std::vector<unsigned char> pixels_;
    std::uint64_t revision_ = 1;
    int waiting_ = 0;
    // Shelf packing: pictures fill a row left to right; a new row starts under the tallest of the last.
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace engine
