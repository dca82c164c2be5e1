// Mesh construction for every shape the templates use.
#include "scene/art/shapes.h"

#include <cmath>
#include <string>
#include <vector>

#include "scene/art/palette.h"

namespace scene::shapes {
namespace {
using engine::Color;
using engine::Mat4;
using engine::MeshBuilder;
using engine::Vec3;

// The scale is applied first and the translation after it, so p is the final centre and is never
// stretched by the scale.
Mat4 At(const Vec3& p, const Vec3& scale = Vec3(1)) {
    return glm::scale(glm::translate(Mat4(1.0f), p), scale);
}
// Builds the mesh's name, for example "wagon tub/1.00,0.50,0.00/0.20,0.20,0.20". Alpha is left out
// and components are rounded to two decimals, so two different meshes can carry the same name. The
// name is therefore no substitute for the exact comparison MadeFor makes.
std::string Key(const char* base, const Color& a, const Color& b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s/%.2f,%.2f,%.2f/%.2f,%.2f,%.2f", base, a.r, a.g, a.b, b.r, b.g, b.b);
    return buf;
}

// Shapes are asked for on every spawn: each keeps its mesh in a function-local static (made on first use),
// and the coloured ones a short list per colour pair, so a spawn costs a pointer copy, not a lookup by name.
struct ByColors {
    Color a, b;
    engine::MeshPtr mesh;
};
// Exact float equality, alpha included: colours that differ only in the last bit count as two and
// get a mesh each.
bool Same(const Color& x, const Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
// Scans the list and calls build only when the pair is new. Entries are never removed, so each
// pair asked for keeps its mesh for the rest of the process. This suits a small fixed set of
// colours, not ones computed per frame. Nothing locks the list, so calls must not overlap across
// threads.
template <class Build>
engine::MeshPtr MadeFor(std::vector<ByColors>& made, const Color& a, const Color& b, Build&& build) {
    for (const ByColors& m : made) {
        if (Same(m.a, a) && Same(m.b, b)) return m.mesh;
    }
    // build() runs before the entry is added, so if it throws the list is unchanged and the next
    // call tries again.
    made.push_back({a, b, build()});
    return made.back().mesh;
}
}  // namespace

engine::MeshPtr TrackPiece() {
    static const engine::MeshPtr mesh = [] {
        MeshBuilder b;
        for (int i = 0; i < 4; ++i) {
            // Centres fall at z -1.95, -0.65, 0.65 and 1.95. The half pitch left at each end keeps
            // the 1.3 spacing unbroken when pieces are laid 5.2 apart.
            const float z = -2.6f + 0.65f + i * 1.3f;
            b.AddBox({0, 0.06f, z}, {1.9f, 0.12f, 0.34f}, palette::kSleeper);
        }
        for (float x : {-0.55f, 0.55f}) {
            b.AddBox({x, 0.17f, 0}, {0.1f, 0.1f, 5.2f}, palette::kSteel);
            // The foot spans y 0.11 to 0.15: it sinks 0.01 into the sleepers, whose tops are at
            // 0.12, and overlaps the rail above, so no gap shows.
            b.AddBox({x, 0.13f, 0}, {0.16f, 0.04f, 5.2f}, palette::kSteelDark);
        }
        b.AddBox({0, 0.015f, 0}, {2.3f, 0.03f, 5.2f}, palette::kGravel);
        return b.Build("track piece");
    }();
    return mesh;
}

engine::MeshPtr CrossingSegment() {
    static const engine::MeshPtr mesh = [] {
        MeshBuilder b;
        for (int i = 0; i < 4; ++i) {
            // Centres at x -1.5, -0.5, 0.5 and 1.5, again with half a pitch at each end so that
            // segments 4 apart join evenly.
            const float x = -2.0f + 0.5f + i * 1.0f;
            b.AddBox({x, 0.07f, 0}, {0.3f, 0.12f, 1.6f}, palette::kSleeper);
        }
        for (float z : {-0.5f, 0.5f}) {
            // The rail's top is at y 0.23, 0.01 above that of TrackPiece, so the two do not share
            // a plane when placed at the same height.
            b.AddBox({0, 0.18f, z}, {4.0f, 0.1f, 0.1f}, palette::kSteel);
            b.AddBox({0, 0.14f, z}, {4.0f, 0.04f, 0.16f}, palette::kSteelDark);
        }
        return b.Build("crossing segment");
    }();
    return mesh;
}

engine::MeshPtr Stone() {
    static const engine::MeshPtr mesh = [] {
        MeshBuilder b;
        b.AddBox({0, 0.25f, 0}, {0.9f, 0.5f, 0.7f}, palette::kStone);
        // Spans y 0.425 to 0.675, sunk into the main block, whose top is at 0.5.
        b.AddBox({0.25f, 0.55f, 0.05f}, {0.45f, 0.25f, 0.4f}, palette::kStone);
        b.AddBox({-0.45f, 0.12f, -0.2f}, {0.35f, 0.24f, 0.3f}, palette::kGravel);
        return b.Build("stone");
    }();
    return mesh;
}

engine::MeshPtr Column() {
    static const engine::MeshPtr mesh = [] {
        MeshBuilder b;
        b.AddBox({0, 0.2f, 0}, {1.4f, 0.4f, 1.4f}, palette::kStone);
        // The parts stack from y 0: base to 0.4, shaft to 4.4, cap to 4.65, beam to 4.85. A change
        // to the shaft's height means moving the two boxes above it.
        b.AddBox({0, 2.4f, 0}, {0.9f, 4.0f, 0.9f}, palette::kColumn);
        b.AddBox({0, 4.5f, 0}, {1.5f, 0.3f, 1.5f}, palette::kSleeper);
        b.AddBox({0, 4.75f, 0}, {0.5f, 0.2f, 3.0f}, palette::kSleeper);
        return b.Build("column");
    }();
    return mesh;
}

engine::MeshPtr Ground() {
    static const engine::MeshPtr mesh = [] {
        MeshBuilder b;
        b.AddBox({0, -0.5f, 0}, {120, 1, 240}, palette::kEarth);
        // furrows and pebbles give the eye something that scrolls
        for (int i = 0; i < 60; ++i) {
            // Multiplying by 37 and 53 and taking the remainder scatters the furrows without
            // random numbers, so the ground is the same in every run. For i = 3, 111 % 80 = 31
            // gives x = -9, and 159 % 220 gives z = 49.
            const float x = -40.0f + static_cast<float>((i * 37) % 80);
            const float z = -110.0f + static_cast<float>((i * 53) % 220);
            // Keeps furrow centres off the strip around x 0. Only the centre is tested: i = 1 sits
            // at x = -3 and is 3.5 wide, so it reaches in to -1.25.
            if (std::fabs(x) < 2.5f) continue;
            b.AddBox({x, 0.01f, z}, {2.5f + (i % 3), 0.02f, 0.6f + (i % 4) * 0.3f}, palette::kEarthDark);
        }
        return b.Build("ground");
    }();
    return mesh;
}

engine::MeshPtr WagonTub(const Color& body, const Color& trim) {
    // Entries record colours but not the kind of mesh, so each coloured shape needs a list of its
    // own. Sharing one would hand out a tub where a front was asked for.
    static std::vector<ByColors> made;
    return MadeFor(made, body, trim, [&] {
        const std::string key = Key("wagon tub", body, trim);
        MeshBuilder b;
        b.AddBox({0, 0.42f, 0}, {0.96f, 0.14f, 1.24f}, body);     // floor
        b.AddBox({0.46f, 0.72f, 0}, {0.08f, 0.5f, 1.24f}, body);  // sides
        b.AddBox({-0.46f, 0.72f, 0}, {0.08f, 0.5f, 1.24f}, body);
        b.AddBox({0, 0.72f, -0.6f}, {0.96f, 0.5f, 0.08f}, body);  // back
        b.AddBox({0.5f, 1.0f, 0}, {0.1f, 0.08f, 1.32f}, trim);    // rim
        b.AddBox({-0.5f, 1.0f, 0}, {0.1f, 0.08f, 1.32f}, trim);
        b.AddBox({0, 1.0f, 0.64f}, {1.04f, 0.08f, 0.1f}, trim);
        b.AddBox({0, 1.0f, -0.64f}, {1.04f, 0.08f, 0.1f}, trim);
        // Lies directly on the floor, whose top is at y 0.49, and its 0.84 width exactly fills the
        // space between the inner faces of the sides.
        b.AddBox({0, 0.5f, 0}, {0.84f, 0.02f, 1.1f},
                 Color(body.r * 0.55f, body.g * 0.55f, body.b * 0.55f, 1));  // inside
        b.AddBox({0, 0.62f, 0}, {1.0f, 0.06f, 1.28f}, trim);                 // band
        b.AddBox({0, 0.3f, 0}, {0.7f, 0.1f, 1.0f}, palette::kSteelDark);     // chassis
        return b.Build(key);
    });
}

// The panel the tub lacks: the tub has two sides and a back but no front. It matches the back in
// size and height but is modelled around z = 0, so the caller has to place it. The single colour
// fills both halves of the cache pair.
engine::MeshPtr WagonFront(const Color& trim) {
    static std::vector<ByColors> made;
    return MadeFor(made, trim, trim, [&] {
        const std::string key = Key("wagon front", trim, trim);
        MeshBuilder b;
        b.AddBox({0, 0.72f, 0}, {0.96f, 0.5f, 0.08f}, trim);
        b.AddBox({0, 0.55f, 0.08f}, {0.3f, 0.12f, 0.1f}, palette::kSteelDark);
        return b.Build(key);
    });
}

engine::MeshPtr Wheel() {
    static const engine::MeshPtr mesh = [] {
        MeshBuilder b;
        // The cylinder's axis is x, so the first scale is the thickness and the other two the
        // diameter.
        b.AddCylinder(At({0, 0, 0}, {0.12f, 0.44f, 0.44f}), palette::kWheel);
        // Shifted towards +x, so the hub stands out on that face and stays buried on the other.
        b.AddCylinder(At({0.02f, 0, 0}, {0.13f, 0.18f, 0.18f}), palette::kSteel);
        return b.Build("wheel");
    }();
    return mesh;
}

engine::MeshPtr Bomb() {
    static const engine::MeshPtr mesh = [] {
        MeshBuilder b;
        // The origin is the ball's centre, not its underside: to rest on a surface the bomb must
        // be raised by 0.22.
        b.AddSphere({0, 0, 0}, 0.22f, palette::kBomb);
        b.AddBox({0, 0.23f, 0}, {0.1f, 0.08f, 0.1f}, palette::kSteelDark);
        b.AddBox({0.04f, 0.3f, 0}, {0.04f, 0.1f, 0.04f}, palette::kFuse);
        return b.Build("bomb");
    }();
    return mesh;
}

engine::MeshPtr Coin() {
    static const engine::MeshPtr mesh = [] {
        MeshBuilder b;
        // a disc standing up, facing z; it spins about its own z in play
        Mat4 m = glm::rotate(At({0, 0, 0}), glm::radians(90.0f), Vec3(0, 1, 0));
        // The scale acts before the turn, in the cylinder's own axes, so 0.08 is the thickness
        // along x, which the turn then brings round to z.
        b.AddCylinder(glm::scale(m, Vec3(0.08f, 0.5f, 0.5f)), palette::kGold);
        // Thicker than the outer disc, so that it shows on both faces.
        b.AddCylinder(glm::scale(m, Vec3(0.1f, 0.3f, 0.3f)), Color(1.0f, 0.9f, 0.45f, 1));
        return b.Build("coin");
    }();
    return mesh;
}

engine::MeshPtr CoinPile() {
    static const engine::MeshPtr mesh = [] {
        MeshBuilder b;
        for (int i = 0; i < 5; ++i) {
            // The quarter turn about z lays each disc flat. Each rises by its own thickness, 0.05,
            // while stepping along x and alternating in z: i = 3 lies at (0.1, 0.15, 0.05).
            b.AddCylinder(glm::rotate(At({-0.2f + 0.1f * i, 0.05f * i, 0.05f * (i % 2)}, Vec3(1)),
                                      glm::radians(90.0f), Vec3(0, 0, 1)) *
                              glm::scale(Mat4(1.0f), Vec3(0.05f, 0.3f, 0.3f)),
                          palette::kGold);
        }
        return b.Build("coin pile");
    }();
    return mesh;
}

// Yellow hazard stripes slanted across a band (a quad each, sheared), facing -z before placement:
// `count` stripes centred on the band's middle, `step` apart, on the band's local x.
void AddHazardStripes(MeshBuilder& b, const Mat4& band, float height, int count, float step) {
    constexpr float kWidth = 0.11f, kSlant = 0.8f;
    for (int i = 0; i < count; ++i) {
        // Five stripes 0.24 apart run from -0.48 to 0.48. An even count leaves the middle free.
        const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * step;
        Mat4 shear(1.0f);
        // glm indexes by column first, so this is the y column's x entry.
        shear[1][0] = kSlant;  // x moves with y: a parallelogram
        // Scaling comes before the shear so that the slant works on the real height: 0.28 high
        // leans by 0.224 in all. A stripe then reaches 0.167 either side of its centre, so seven
        // at 0.24 end at 0.887, just inside the 0.9 half length of the side bands. Check this when
        // changing count, step or height.
        b.AddQuad(band * glm::translate(Mat4(1.0f), Vec3(x, 0, 0)) * shear *
                      glm::scale(Mat4(1.0f), Vec3(kWidth, height, 1)),
                  palette::kHazardYellow);
    }
}

engine::MeshPtr JuggernautHull() {
    static const engine::MeshPtr mesh = [] {
        MeshBuilder b;
        // The shell: body, cabin, belt and ram plate. Their extents are the hull's bounds.
        b.AddBox({0, 0.7f, 0}, {1.5f, 0.9f, 2.0f}, palette::kJuggernaut);
        b.AddBox({0, 1.25f, -0.2f}, {1.2f, 0.3f, 1.3f}, palette::kJuggernautCabin);
        // The belt sets the hull's widest and rearmost extents, x ±0.78 and z -1.03. The bands,
        // stripes and lamps stay within them.
        b.AddBox({0, 0.95f, 0.0f}, {1.56f, 0.1f, 2.06f}, palette::kJuggernautTrim);
        b.AddBox({0, 0.55f, 1.05f}, {1.3f, 0.5f, 0.15f}, palette::kSteelDark);  // ram plate
        // Inside the shell's bounds: hazard bands on the back and both sides, red lamps, glowing slits.
        constexpr float kBandY = 0.51f, kBandHeight = 0.28f;
        // Starts flush with the body's back at z -1.0 and ends at -1.008. The stripes lie 0.001
        // further out so that the two surfaces do not coincide.
        b.AddBox({0, kBandY, -1.004f}, {1.42f, kBandHeight, 0.008f}, palette::kHazardBlack);
        AddHazardStripes(b, glm::translate(Mat4(1.0f), Vec3(0, kBandY, -1.009f)), kBandHeight, 5, 0.24f);
        for (float side : {-1.0f, 1.0f}) {
            b.AddBox({side * 0.754f, kBandY, 0}, {0.008f, kBandHeight, 1.8f}, palette::kHazardBlack);
            // Turned to face out of its side (-z turned by -90 degrees about y faces +x).
            const Mat4 band = glm::rotate(glm::translate(Mat4(1.0f), Vec3(side * 0.759f, kBandY, 0)),
                                          glm::radians(-90.0f * side), Vec3(0, 1, 0));
            AddHazardStripes(b, band, kBandHeight, 7, 0.24f);
            b.AddBox({side * 0.52f, 0.79f, -1.006f}, {0.2f, 0.12f, 0.012f}, palette::kJuggernautLamp);
            b.AddBox({side * 0.35f, 1.1f, 0.95f}, {0.22f, 0.16f, 0.06f}, palette::kJuggernautLamp);  // eyes
        }
        // Centred just outside the cabin's back face at z -0.85, so part of its depth stands clear
        // of the wall. The front slit does the same at 0.45.
        b.AddBox({0, 1.28f, -0.852f}, {0.9f, 0.07f, 0.01f}, palette::kFuse);  // the cabin's slits
        b.AddBox({0, 1.28f, 0.452f}, {0.9f, 0.07f, 0.01f}, palette::kFuse);
        return b.Build("juggernaut hull");
    }();
    return mesh;
}

engine::MeshPtr JuggernautBeacon() {
    static const engine::MeshPtr mesh = [] {
        MeshBuilder b;
        b.AddBox({0, 0.025f, 0}, {0.26f, 0.05f, 0.26f}, Color(0.25f, 0.25f, 0.28f, 1));
        b.AddBox({0, 0.11f, 0}, {0.18f, 0.14f, 0.18f}, Color::White());
        return b.Build("juggernaut beacon");
    }();
    return mesh;
}

engine::MeshPtr JuggernautSpikes() {
    static const engine::MeshPtr mesh = [] {
        MeshBuilder b;
        for (int i = 0; i < 4; ++i) {
            const float x = -0.5f + i * 0.33f;
            // Modelled in the hull's coordinates: each spike starts 0.05 inside the ram plate,
            // whose face is at z 1.125, and sticks out to 1.425. Being a separate mesh, the spikes
            // do not enlarge the hull's bounds.
            b.AddBox({x, 0.55f, 1.25f}, {0.12f, 0.12f, 0.35f}, palette::kSteel);
        }
        return b.Build("juggernaut spikes");
    }();
    return mesh;
}

engine::MeshPtr BoosterFlame() {
    static const engine::MeshPtr mesh = [] {
        MeshBuilder b;
        for (int i = 0; i < 4; ++i) {
            const float s = 0.5f - i * 0.1f;
            // Tapers backwards from 0.5 to 0.2 wide. Boxes 0.4 long at a pitch of 0.35 overlap by
            // 0.05, so the flame has no gaps between z -0.1 and -1.55.
            b.AddBox({0, 0, -0.3f - i * 0.35f}, {s, s, 0.4f}, Color::White());
        }
        return b.Build("booster flame");
    }();
    return mesh;
}

engine::MeshPtr BoosterCap() {
    static const engine::MeshPtr mesh = [] {
        MeshBuilder b;
        // Turned so its axis runs along z and left at unit size, so its final dimensions come from
        // the caller's scale.
        b.AddCylinder(glm::rotate(At({0, 0, 0}), glm::radians(90.0f), Vec3(0, 1, 0)) *
                          glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, 1.0f)),
                      palette::kSteel);
        return b.Build("booster cap");
    }();
    return mesh;
}

engine::MeshPtr SkidQuad() {
    static const engine::MeshPtr mesh = [] {
        MeshBuilder b;
        // Unit sides let a scale in x and z be read directly as width and length. The underside is
        // at y 0.
        b.AddBox({0, 0.005f, 0}, {1, 0.01f, 1}, Color::White());
        return b.Build("skid quad");
    }();
    return mesh;
}

engine::MeshPtr Turntable() {
    static const engine::MeshPtr mesh = [] {
        MeshBuilder b;
        // The turn about z stands the axis upright. A thickness of 0.2 centred at y -0.1 puts the
        // top face level with y 0.
        b.AddCylinder(glm::rotate(At({0, -0.1f, 0}), glm::radians(90.0f), Vec3(0, 0, 1)) *
                          glm::scale(Mat4(1.0f), Vec3(0.2f, 3.2f, 3.2f)),
                      Color(0.95f, 0.85f, 0.6f, 1));
        return b.Build("turntable");
    }();
    return mesh;
}

}  // namespace scene::shapes
