// Skin pictures: the skin's pieces projected flat-lit with the icon's light, fitted into the outline that
// every skin shares, over a soft shadow on the ground.
#include "scene/screens/skin_pictures.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/soft_raster.h"
#include "scene/templates/wagon_models.h"

namespace scene::ui {
namespace {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

constexpr int kSamples = 4;
constexpr float kMargin = 0.03f;  // of the picture's height, kept clear on every side
constexpr float kShadowAlpha = 0.32f;
const engine::FlatLight kLight{Vec3(-0.45f, -0.6f, -0.65f), 0.5f};

Mat4 View() {
    return glm::lookAt(Vec3(1.55f, 1.35f, 2.2f), Vec3(0, 0.7f, 0), Vec3(0, 1, 0));
}

Vec2 Project(const Mat4& view, const Vec3& p) {
    const engine::Vec4 v = view * engine::Vec4(p, 1);
    return Vec2(v.x, -v.y);
}

// The skin's lit faces that face the eye, in view units.
std::vector<engine::FlatTriangle> Faces(int skin, const Mat4& view) {
    std::vector<engine::FlatTriangle> triangles;
    for (const ModelPiece& piece : SkinPieces(skin)) {
        const Mat4 model =
            glm::translate(Mat4(1.0f), piece.position) * glm::mat4_cast(engine::QuatFromEuler(piece.euler));
        engine::ProjectMesh(*piece.mesh, view * model, engine::Color::White(), kLight, triangles);
    }
    return triangles;
}

struct Outline {
    Vec2 lo{1e9f}, hi{-1e9f};
    void Add(Vec2 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
};

// The outline every skin fits in: fitting it rather than each model keeps every cart the same size and
// on the same ground line from card to card.
const Outline& EverySkin(const Mat4& view) {
    static const Outline outline = [&] {
        Outline o;
        for (int skin = 0; skin < kSkinCount; ++skin)
            for (const engine::FlatTriangle& t : Faces(skin, view))
                for (const Vec2& p : t.points) o.Add(p);
        return o;
    }();
    return outline;
}

// A dark ellipse, densest in the middle and fading to nothing at its rim, under everything drawn later.
void Shadow(std::vector<unsigned char>& rgba, int width, int height, Vec2 centre, Vec2 radii) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float dx = (x + 0.5f - centre.x) / radii.x, dy = (y + 0.5f - centre.y) / radii.y;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1) continue;
            const float t = std::clamp((1 - d) / 0.45f, 0.0f, 1.0f);
            unsigned char* px = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            px[3] = static_cast<unsigned char>(std::lround(kShadowAlpha * t * t * (3 - 2 * t) * 255));
        }
    }
}

}  // namespace

std::string SkinPictureName(int skin) {
    return "skin/" + std::to_string(skin);
}

std::string SkinPictureSprite(int skin) {
    return "picture:" + SkinPictureName(skin);
}

engine::Picture SkinPicture(int skin, int width, int height) {
    engine::Picture picture;
    if (SkinPieces(skin).empty() || width <= 0 || height <= 0) return picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);

    const Mat4 view = View();
    const Outline& outline = EverySkin(view);
    const float margin = kMargin * static_cast<float>(height);
    const Vec2 extent = glm::max(outline.hi - outline.lo, Vec2(1e-6f));
    const float scale = std::min((static_cast<float>(width) - 2 * margin) / extent.x,
                                 (static_cast<float>(height) - 2 * margin) / extent.y);
    const Vec2 offset = Vec2(static_cast<float>(width), static_cast<float>(height)) * 0.5f -
                        (outline.lo + outline.hi) * 0.5f * scale;

    // The shadow: the ground under the tub, squashed by the view.
    Outline ground;
    for (const Vec3& g :
         {Vec3(-0.7f, 0, -0.8f), Vec3(0.7f, 0, -0.8f), Vec3(-0.7f, 0, 0.8f), Vec3(0.7f, 0, 0.8f)})
        ground.Add(Project(view, g) * scale + offset);
    Shadow(picture.rgba, width, height, (ground.lo + ground.hi) * 0.5f, (ground.hi - ground.lo) * 0.5f);

    std::vector<engine::FlatTriangle> triangles = Faces(skin, view);
    engine::Place(triangles, scale, offset);
    engine::FillTriangles(triangles, width, height, kSamples, picture.rgba);
    return picture;
}

void PromiseSkinPictures() {
    engine::PictureAtlas& atlas = engine::PictureAtlas::Main();
    for (int skin = 0; skin < kSkinCount; ++skin) {
        atlas.Promise(SkinPictureName(skin),
                      [skin] { return SkinPicture(skin, kSkinPictureWidth, kSkinPictureHeight); });
    }
}

}  // namespace scene::ui
