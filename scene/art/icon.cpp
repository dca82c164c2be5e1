// The icon as a picture on a unit square (x right, y down): a tile with a vertical gradient and the cart's
// faces seen from the front right and above, fitted into the tile's middle.
#include "scene/art/icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/gfx/soft_raster.h"
#include "scene/art/palette.h"
#include "scene/art/shapes.h"

namespace scene::icon {
namespace {

using engine::Color;
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

constexpr float kInset = 0.0625f;   // the tile leaves this margin on each side
constexpr float kRadius = 0.19f;    // of the tile's corners
constexpr float kCartBox = 0.70f;   // the cart fits in a square this wide, centred
constexpr float kCartDrop = 0.02f;  // and sits a little below the middle
constexpr Color kTileTop = palette::kSky;
constexpr Color kTileBottom = palette::kButtonBlue;

Color TileColor(float y) {
    const float t = std::clamp((y - kInset) / (1 - 2 * kInset), 0.0f, 1.0f);
    return engine::Lerp(kTileTop, kTileBottom, t);
}

// Whether a point of the unit square is on the tile.
bool OnTile(float x, float y) {
    const float lo = kInset + kRadius, hi = 1 - kInset - kRadius;
    const float cx = std::clamp(x, lo, hi), cy = std::clamp(y, lo, hi);
    if (x < kInset || x > 1 - kInset || y < kInset || y > 1 - kInset) return false;
    const float dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= kRadius * kRadius;
}

// The cart as the skin templates build it (skin 0), with the gold skin's pile of coins as its load.
std::vector<engine::FlatTriangle> CartTriangles() {
    const Mat4 view = glm::lookAt(Vec3(1.05f, 0.95f, 1.5f), Vec3(0), Vec3(0, 1, 0));
    const engine::FlatLight light{Vec3(-0.45f, -0.6f, -0.65f), 0.5f};
    const palette::SkinColors& skin = palette::kSkins[0];
    std::vector<engine::FlatTriangle> out;
    auto add = [&](const engine::MeshPtr& mesh, const Vec3& position, const Vec3& euler) {
        const Mat4 model =
            glm::translate(Mat4(1.0f), position) * glm::mat4_cast(engine::QuatFromEuler(euler));
        engine::ProjectMesh(*mesh, view * model, Color::White(), light, out);
    };
    add(shapes::WagonTub(skin.body, skin.trim), Vec3(0), Vec3(0));
    add(shapes::WagonFront(skin.trim), Vec3(0, 0, 0.6f), Vec3(0));
    for (float z : {-0.38f, 0.38f}) {
        add(shapes::Wheel(), Vec3(0.5f, 0.22f, z), Vec3(0));
        add(shapes::Wheel(), Vec3(-0.5f, 0.22f, z), Vec3(0, 180, 0));
    }
    add(shapes::CoinPile(), Vec3(0, 1.0f, 0), Vec3(0));

    Vec2 lo(1e9f), hi(-1e9f);
    for (const auto& t : out) {
        for (const Vec2& p : t.points) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    const Vec2 extent = hi - lo;
    const float scale = kCartBox / std::max({extent.x, extent.y, 1e-6f});
    const Vec2 centre = (lo + hi) * 0.5f;
    engine::Place(out, scale, Vec2(0.5f, 0.5f + kCartDrop) - centre * scale);
    return out;
}

const std::vector<engine::FlatTriangle>& Cart() {
    static const std::vector<engine::FlatTriangle> triangles = CartTriangles();
    return triangles;
}

std::string Hex(const Color& c) {
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

}  // namespace

std::vector<unsigned char> Pixels(int size) {
    if (size < 1) return {};
    std::vector<unsigned char> rgba(static_cast<std::size_t>(size) * size * 4, 0);
    constexpr int kSamples = 4;
    for (int y = 0; y < size; ++y) {
        const Color c = TileColor((y + 0.5f) / size);
        for (int x = 0; x < size; ++x) {
            int in = 0;
            for (int j = 0; j < kSamples; ++j) {
                for (int i = 0; i < kSamples; ++i) {
                    in += OnTile((x + (i + 0.5f) / kSamples) / size, (y + (j + 0.5f) / kSamples) / size);
                }
            }
            unsigned char* px = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            px[0] = static_cast<unsigned char>(std::lround(c.r * 255));
            px[1] = static_cast<unsigned char>(std::lround(c.g * 255));
            px[2] = static_cast<unsigned char>(std::lround(c.b * 255));
            px[3] = static_cast<unsigned char>(std::lround(255.0f * in / (kSamples * kSamples)));
        }
    }
    std::vector<engine::FlatTriangle> cart = Cart();
    engine::Place(cart, static_cast<float>(size), Vec2(0));
    engine::FillTriangles(cart, size, size, kSamples, rgba);
    return rgba;
}

std::string Svg() {
    constexpr float kSide = 256;
    auto num = [](float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", v);
        return std::string(buf);
    };
    std::string s;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
    s += "<title>trundlo</title>\n";
    s += "<defs><linearGradient id=\"tile\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">";
    s += "<stop offset=\"0\" stop-color=\"" + Hex(kTileTop) + "\"/>";
    s += "<stop offset=\"1\" stop-color=\"" + Hex(kTileBottom) + "\"/></linearGradient></defs>\n";
    const float side = (1 - 2 * kInset) * kSide;
    s += "<rect x=\"" + num(kInset * kSide) + "\" y=\"" + num(kInset * kSide) + "\" width=\"" + num(side) +
         "\" height=\"" + num(side) + "\" rx=\"" + num(kRadius * kSide) + "\" fill=\"url(#tile)\"/>\n";
    // A hairline stroke of each face's own colour closes the seams an anti-aliased renderer leaves
    // between neighbouring triangles.
    s += "<g stroke-width=\"0.5\" stroke-linejoin=\"round\">\n";
    std::vector<engine::FlatTriangle> faces = Cart();
    engine::OrderForPainter(faces, 512);
    for (const engine::FlatTriangle& t : faces) {
        const std::string colour = Hex(t.color);
        s += "<polygon points=\"";
        for (int k = 0; k < 3; ++k) {
            if (k) s += ' ';
            s += num(t.points[k].x * kSide) + "," + num(t.points[k].y * kSide);
        }
        s += "\" fill=\"" + colour + "\" stroke=\"" + colour + "\"/>\n";
    }
    s += "</g>\n</svg>\n";
    return s;
}

}  // namespace scene::icon
