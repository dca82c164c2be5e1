// GlRenderer: GPU meshes, the per-camera passes (sky, opaque, overlay, transparent quads) and the UI canvas.
#include "engine/gfx/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/canvas_backdrop.h"
#include "engine/gfx/font.h"
#include "engine/gfx/gl_picture_texture.h"
#include "engine/gfx/gl_shader.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/gfx/picture_atlas.h"
#include "engine/gfx/render_world.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/text_label_3d.h"
#include "engine/ui/ui_canvas.h"

namespace engine {
namespace {
// BakeQueued and MakeQueued each get this budget at the end of a frame from the second one on, so
// a frame with both queues filled may spend it twice. It is a soft limit: BakeQueued makes at
// least one glyph even if that one takes longer.
constexpr double kPrebakeSecondsPerFrame = 0.002;

// One corner of a transparent quad. The attribute pointers set in the GlRenderer constructor read
// it by offsetof at locations 0 to 3, so a member added or retyped here needs its pointer changed
// there. The four corners of a quad carry the same mode.
struct QuadVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
    float mode;  // 0 soft dot, 1 plain, 2 glyph, 3 patterned, 4 glyph outline
};

// The GL buffers of one mesh, made by Upload and freed by ForgetDeadMeshes or the destructor. The
// struct is copied into the map as plain names and has no destructor of its own, so erasing an
// entry without deleting the names first would leak them.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    // Weak, so that the cache does not keep a mesh alive; once the last owner lets go, the expired
    // pointer marks the buffers for deletion.
    std::weak_ptr<const Mesh> source;
};

// Locations in the lit program. BuildWorldPrograms fills this by position, so the order of the
// members must match the list of names there. A uniform that a variant compiles out has location
// -1, which the glUniform calls ignore.
struct LitUniforms {
    GLint model, viewProj, normalMatrix, color, offset, scale, pattern, unlit, additive;
    GLint lightDir, lightColor, ambient, skyColor, fogColor, fogRange, fogOn, cameraPos;
};
// The lit program compiled once per texture pattern: a pattern chosen at compile time leaves the others'
// code out, which a software rasteriser would otherwise run for every fragment. `view` is the camera whose
// uniforms it holds.
constexpr int kPatternCount = 4;
struct LitProgram {
    GLuint id = 0;
    LitUniforms u{};
    // Compared with Impl::viewStamp. It starts at 0 and the first BeginCamera raises the stamp to
    // 1, so a fresh program counts as stale and gets its uniforms at its first use.
    std::uint64_t view = 0;
};

// Per instance of a repeated opaque piece: its model matrix and normal matrix, column by column.
struct InstanceData {
    // 16 and 9 floats without padding, 100 bytes an instance, in glm's column order.
    // DrawOpaqueGroups derives the attribute offsets from this layout: the normal matrix starts at
    // byte 64.
    float model[16];
    float normal[9];
};
constexpr GLuint kInstanceLocation = 4;  // aModel takes 4 to 7, aNormalMatrix 8 to 10

// Opaque meshes that draw in one call: the same mesh, the same material and the same winding.
struct OpaqueGroup {
    // Gives the group its mesh for Upload. Since groups are opened while walking the list sorted
    // near to far, the first renderer seen is the nearest; it may itself lie outside the view and
    // not be drawn.
    const MeshRenderer* sample;  // the nearest of them
    const Material* material;
    std::uint64_t mesh;
    bool mirrored;
    // Used twice while grouping: first the number of visible members, then, reset to 0, the fill
    // position inside the group's range, which ends at the same number again.
    int count;
    int first;  // into the instance buffer
};

// The canvas program in its general form and once per kind of shape (see CanvasVariantOf), each built the
// first time a frame draws that kind.
enum CanvasVariant {
    // The values index canvasPrograms and the kDefines table in UseCanvas, so all three must keep
    // one order. They also serve as bit numbers in UiPass's set mask, which leaves room for 32
    // variants; there are 8.
    kCanvasGeneral,
    kCanvasBox,
    kCanvasBoxCut,
    kCanvasTriangle,
    kCanvasTriangleCut,
    kCanvasText,
    kCanvasFlat,
    kCanvasPicture,
    kCanvasVariantCount
};
// A canvas program and its uniform locations. An id of 0 together with tried set means that the
// build failed, and UseCanvas then hands out the general program instead of building again.
struct CanvasProgram {
    GLuint id = 0;
    bool tried = false;  // built, or failed and left to the general program
    GLint offset = -1, scale = -1, target = -1, atlas = -1, pictures = -1;
};
// A run of the canvas's triangles that draws with one program.
struct CanvasRun {
    // Counted in indices, not bytes or triangles: the second triangle of the canvas starts at 3,
    // and the draw call multiplies by the index size.
    std::size_t firstIndex;
    std::size_t indexCount;
    int variant;
};

// Which program draws a triangle, from its last vertex (GL's provoking vertex, where the flat shape and
// fill come from; a quad's four share them).
int CanvasVariantOf(const CanvasVertex& v) {
    // The kind travels as a float in the vertex, so it is rounded rather than cut: a 2 stored as
    // 1.9999 must not select kind 1.
    const int kind = static_cast<int>(std::lround(v.shape.x));
    // Plain needs both a fill.x that rounds to 0 and a fill.w not above 0. Written as !(w > 0),
    // the test lets a NaN count as plain too.
    const bool plain = std::lround(v.fill.x) == 0 && !(v.fill.w > 0);
    switch (kind) {
        case 0:
            return plain ? kCanvasBox : kCanvasBoxCut;
        case 1:
            return kCanvasText;
        case 2:
            return plain ? kCanvasTriangle : kCanvasTriangleCut;
        case 3:
            return kCanvasFlat;
        case 4:
            return kCanvasPicture;
        default:
            return kCanvasGeneral;
    }
}

// Filled by position in LocateQuadUniforms, so the order here and the order of the names there
// must stay the same. SetFog reads the last four members by name, as it does in LitUniforms.
struct QuadUniforms {
    GLint viewProj, atlas, additive, pattern, offset, fogColor, fogRange, fogOn, cameraPos;
};

// Draw state of a run of transparent quads; consecutive runs with equal state draw in one call.
struct QuadBatch {
    // first and count are in vertices, four to a quad; DrawQuadBatch turns them into index
    // positions. An entry with count 0 and pattern -1 is no quad run but the place of a
    // transparent mesh.
    GLint first;
    GLsizei count;
    Blending blending;
    int pattern;
    Vec2 offset;
    int mode;  // QuadVertex::mode of all its quads
};

// The quad program in its general form and once per mode (a patterned sprite once per pattern), each built
// the first time a frame draws it.
enum QuadVariant {
    // The order is used as numbers in several places: UseQuad's define table follows it, the three
    // pattern variants must stay adjacent for the sum in QuadVariantOf, and kQuadGeneral must stay
    // behind all special ones because the table and the destructor's loop end there.
    kQuadSoft,
    kQuadPlain,
    kQuadGlyph,
    kQuadOutline,
    kQuadStripes,
    kQuadNoise,
    kQuadFlame,
    kQuadGeneral,
    kQuadVariantCount
};
// Picks the special program for a batch. Anything outside the known modes and patterns falls to
// the general program, which takes the pattern from a uniform instead of a define.
int QuadVariantOf(int mode, int pattern) {
    switch (mode) {
        case 0:
            return kQuadSoft;
        case 1:
            return kQuadPlain;
        case 2:
            return kQuadGlyph;
        case 4:
            return kQuadOutline;
        case 3:
            // Patterns 1, 2 and 3 map to the three consecutive variants: pattern 2 gives
            // kQuadStripes + 2 - 1, which is kQuadNoise. A pattern outside that range has no
            // define of its own and goes to the general program.
            return pattern >= 1 && pattern <= 3 ? kQuadStripes + pattern - 1 : kQuadGeneral;
        default:
            return kQuadGeneral;
    }
}

enum class ItemKind { Mesh, Sprite, Label, Emitter };
// An entry of a draw list, used for the opaque list as well as the transparent one. It is small
// and plain, so sorting moves these instead of touching the renderers.
struct TransparentItem {
    float distance;
    ItemKind kind;
    // Not owned, and without a type: kind says what to cast it back to. The pointer stored must be
    // of exactly that class, since a void pointer made from a base class could not be cast back
    // correctly.
    const void* ptr;
    int order;  // registration order: equal distances keep it (std::sort with a full key never allocates)
    bool outside = false;  // wholly outside the view: not drawn
};

// Turns half the side of a square into the distance from its centre to a corner, the radius
// BuildEmitter needs to cover a particle at any spin.
constexpr float kSqrt2 = 1.41421356f;

// The soft dot of kQuadFragment (mode 0) is at most 1.6 times its colour's alpha, at its centre, and a
// fragment at or under 0.002 is discarded: a dot of alpha 0.001 or less draws no pixel (the margin covers
// the interpolation's rounding).
bool SoftDotCanShow(float alpha) {
    // At alpha 0.001 the centre reaches 0.0016, under the cut of 0.002. The exact limit would be
    // 0.002 / 1.6 = 0.00125, so dots between the two values are still sent although they show
    // nothing.
    return alpha > 0.001f;
}

// One object for the whole process, so its address stays the same. DrawOpaqueGroups compares
// materials by address, which lets all meshes without a material share groups.
const Material& DefaultMaterial() {
    static const Material m;
    return m;
}

// Component by component, alpha included and without clamping, so a colour above 1 keeps its
// strength.
Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

// All GL names and the lists a frame is built from. The vectors are members rather than locals so
// that clearing them keeps their capacity and a steady scene stops allocating. The passes talk
// through them: BeginCamera sets view, OpaquePass starts the transparent list and its order
// numbers, and TransparentPass completes that list and turns it into quadVertices and batches. The
// passes therefore have to run in the order Render calls them.
struct GlRenderer::Impl {
    FontLibrary* fonts = nullptr;
    GLuint quad = 0, sky = 0;
    CanvasProgram canvasPrograms[kCanvasVariantCount];
    std::vector<CanvasRun> canvasRuns;
    LitProgram lits[kPatternCount];
    LitProgram instancedLits[kPatternCount];
    GLuint instanceVbo = 0;
    std::vector<InstanceData> instances;
    std::vector<OpaqueGroup> groups;
    // Runs parallel to opaque: entry i is the index in groups of item i, kept so that the second
    // walk need not search again.
    std::vector<int> groupOf;
    std::uint64_t viewStamp = 0;  // changes with every camera begun
    // worldBuilt says that the build was attempted, worldPrograms that it succeeded. Both are
    // needed so that a failed build is not repeated every frame.
    bool worldBuilt = false, worldPrograms = false;
    QuadUniforms quadU[kQuadVariantCount]{};
    GLuint quadPrograms[kQuadVariantCount] = {};
    bool quadTried[kQuadVariantCount] = {};
    GLint skyTop = -1, skyHorizon = -1;
    GLuint quadVao = 0, quadVbo = 0, quadIbo = 0;
    GLuint canvasVao = 0, canvasVbo = 0, canvasIbo = 0;
    GLuint skyVao = 0;
    GLuint atlasTexture = 0;
    // The font atlas revision that the texture holds. 0 stands for a texture without any pixels
    // yet and makes SyncAtlas send the whole atlas.
    std::uint64_t atlasRevision = 0;
    GlPictureTexture pictures;
    // Keyed by mesh id, so renderers that share a mesh share its buffers. References to the
    // entries survive a rehash and stay good until ForgetDeadMeshes erases them at the start of a
    // frame.
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    // In quads, not indices: the buffer holds six indices for each of them.
    std::size_t quadIndexCapacity = 0;
    // x, y, width and height in window pixels, with GL's origin at the bottom left. SetTarget
    // fixes it; without that, Render refills it from the screen size each frame.
    int target[4] = {0, 0, 0, 0};
    // Where the world draws: the target itself, or the scaled offscreen buffer.
    int world[4] = {0, 0, 0, 0};
    float worldScale = 1;
    GLuint worldFbo = 0, worldColor = 0, worldDepth = 0;
    // The size the two renderbuffers were last given, so that BeginWorld reallocates them only
    // when the scaled size changes.
    int worldSize[2] = {0, 0};
    bool hasTarget = false;
    // Raised at the start of Render, so it is 1 during the first frame. Tests such as frame < 2
    // mean the first frame.
    std::uint64_t frame = 0;

    UIPainter painter;
    CanvasDrawList canvas;
    std::vector<Camera*> cameras;
    std::vector<TransparentItem> transparent;
    std::vector<TransparentItem> opaque;
    std::vector<QuadVertex> quadVertices;
    std::vector<QuadBatch> batches;
    std::vector<GlyphQuad> glyphs;
    int order = 0;              // registration order of the current camera's items
    bool byKind = true;         // GlRenderer::programsByKind, for this frame
    bool cullParticles = true;  // GlRenderer::cullParticles, for this frame

    // The painter and the world's labels use the same library, hence one atlas texture serves
    // both. Only a pointer is kept here, so the library must outlive the renderer.
    explicit Impl(FontLibrary& f) : fonts(&f), painter(f) {}

    // Returns the mesh's buffers, making them at its first draw. A known id returns without
    // looking at the vertices again, so the GPU keeps what the mesh held at that first draw. When
    // it does upload, it leaves vertex array 0 and the mesh's own vertex buffer bound; callers
    // bind what they need after this call.
    GpuMesh& Upload(const MeshPtr& mesh) {
        auto it = meshes.find(mesh->id());
        if (it != meshes.end()) return it->second;
        GpuMesh g;
        g.source = mesh;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        // Bound before the buffers because a vertex array records the element buffer and attribute
        // pointers set while it is bound. Drawing later needs only this one bind.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices().size() * sizeof(Vertex)),
                     mesh->vertices().data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(std::uint32_t)),
                     mesh->indices().data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, tint)));
        // Unbound so that a later element buffer bind elsewhere cannot replace this mesh's index
        // buffer in its vertex array.
        glBindVertexArray(0);
        g.count = static_cast<GLsizei>(mesh->indices().size());
        return meshes.emplace(mesh->id(), g).first->second;
    }

    // Frees the buffers of meshes that no one owns any more. Render calls it every 300th frame
    // before anything is drawn, so no reference from Upload is in use while entries go away.
    void ForgetDeadMeshes() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.source.expired()) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                // erase returns the next entry; advancing the erased iterator would be undefined,
                // which is why the loop header has no step.
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Brings the atlas texture up to the font library's revision. It has to run after the text of
    // a pass is laid out, since layout can bake new glyphs, and before the draw that samples them.
    // It binds the texture on whichever unit is active.
    void SyncAtlas() {
        if (atlasRevision == fonts->atlasRevision()) return;
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Only the rows new glyphs went into: a whole atlas is megabytes a frame while glyphs are baked.
        int top = 0, bottom = FontLibrary::kAtlasSize;
        // Revision 0 skips the question and keeps the full range of rows set above. Otherwise
        // AtlasRowsSince narrows top and bottom to the changed band, or returns false and nothing
        // is sent.
        if (atlasRevision == 0 || fonts->AtlasRowsSince(atlasRevision, top, bottom)) {
            // Whole rows are sent, one byte a pixel: with top 100 and bottom 148 these are 48 rows
            // read from byte 100 * 2048 = 204800 of the atlas.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, FontLibrary::kAtlasSize, bottom - top, GL_RED,
                            GL_UNSIGNED_BYTE,
                            fonts->atlas().data() + static_cast<std::size_t>(top) * FontLibrary::kAtlasSize);
        }
        atlasRevision = fonts->atlasRevision();
    }

    // Sets blending and depth writing together, so that no draw inherits half of another's state.
    // The depth mask it leaves also governs glClear, which is why ClearWindow and BeginCamera turn
    // it on before they clear.
    static void SetBlending(Blending b, bool depthWrite) {
        if (b == Blending::Opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            if (b == Blending::Additive) {
                // The source is added as it is, without its alpha. Any fading by alpha has to
                // happen in the shader, which learns of this mode through the additive uniform.
                glBlendFunc(GL_ONE, GL_ONE);
            } else {
                // Alpha gets its own factors so that an opaque target stays opaque: alpha 0.5 over
                // 1 gives 0.5 + 1 * 0.5 = 1. With the colour's factors it would be 0.25 + 0.5 =
                // 0.75.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
        }
        glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    }

    // A template because the lit and the quad programs keep their locations in different structs;
    // it needs only that both name the four fog members alike. The program must already be in use.
    template <class U>
    void SetFog(const U& u, const RenderSettings& s, const Vec3& cameraPos) {
        glUniform4f(u.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b, 1);
        glUniform2f(u.fogRange, s.fogStart, s.fogEnd);
        glUniform1i(u.fogOn, s.fog ? 1 : 0);
        glUniform3f(u.cameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
    }

    static void SetMaterial(const LitUniforms& litU, const Material& m, bool overlay) {
        glUniform4f(litU.color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform2f(litU.offset, m.mainTextureOffset.x, m.mainTextureOffset.y);
        glUniform2f(litU.scale, m.mainTextureScale.x, m.mainTextureScale.y);
        glUniform1i(litU.unlit, m.unlit ? 1 : 0);
        glUniform1i(litU.additive, m.blending == Blending::Additive ? 1 : 0);
        // Depth is written only by an opaque material drawn as a mesh's first. Overlays and
        // blended surfaces test against depth but leave it, so they do not hide what is drawn
        // after them.
        SetBlending(m.blending, !overlay && m.blending == Blending::Opaque);
    }

    // Draws one mesh with one material through the non-instanced program, for overlays and
    // transparent meshes. The model and normal matrices are sent on every call, while UseLit sends
    // the camera's uniforms only when they are stale.
    void DrawMesh(const MeshRenderer& r, const Material& m, bool overlay, GlFrameStats& stats) {
        GpuMesh& g = Upload(r.mesh);
        const LitUniforms& litU = UseLit(m.pattern);
        const Mat4 model = r.node().localToWorld();
        // The inverse transpose keeps normals at right angles to a surface stretched unevenly:
        // with a scale of (2, 1, 1) a normal's x is halved while the surface's x doubles. Its
        // length is no longer 1 afterwards.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix4fv(litU.model, 1, GL_FALSE, &model[0][0]);
        glUniformMatrix3fv(litU.normalMatrix, 1, GL_FALSE, &normal[0][0]);
        SetMaterial(litU, m, overlay);
        // A mirroring scale turns the winding around.
        glFrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }

    // What every pass of one camera needs.
    struct View {
        // The pointers are borrowed from the scene for the length of one camera's passes. viewProj
        // already holds projection times view, so the passes need not compute it again.
        const Camera* camera;
        const RenderSettings* settings;
        Mat4 viewProj;
        Vec3 position;
        std::uint32_t mask;
    };

    View view{};  // the camera being drawn

    // Appends corners in the order bottom left, bottom right, top right, top left.
    // EnsureQuadIndices builds its triangles on that order, and DrawQuadBatch relies on every quad
    // being exactly four vertices.
    void PushQuad(const Vec3& center, const Vec3& right, const Vec3& up, Vec2 uv0, Vec2 uv1, Color c,
                  float mode) {
        // right and up are half extents; uv0 is the bottom-left, uv1 the top-right.
        quadVertices.push_back({center - right - up, uv0, c, mode});
        quadVertices.push_back({center + right - up, {uv1.x, uv0.y}, c, mode});
        quadVertices.push_back({center + right + up, uv1, c, mode});
        quadVertices.push_back({center - right + up, {uv0.x, uv1.y}, c, mode});
    }

    // Closes the vertices from first to the end of the buffer into a batch. A builder notes first
    // before pushing its quads and calls this once after them; when it pushed none, the count is 0
    // and no batch is made.
    void AddBatch(GLint first, Blending b, int pattern, Vec2 offset, int mode) {
        const auto count = static_cast<GLsizei>(quadVertices.size()) - first;
        if (count <= 0) return;
        if (!batches.empty()) {
            QuadBatch& last = batches.back();
            // Extends the last batch if the state is equal and the vertices adjoin. A mesh marker
            // has pattern -1 and mode -1, which no builder passes, so quads behind a mesh start a
            // new batch and are drawn after it.
            if (last.blending == b && last.pattern == pattern && last.offset == offset && last.mode == mode &&
                last.first + last.count == first) {
                last.count += count;
                return;
            }
        }
        batches.push_back({first, count, b, pattern, offset, mode});
    }

    // Turns a sprite into one quad. A billboard takes its axes from the camera and its scale from
    // the node; any other sprite takes both from the node's world matrix.
    void BuildSprite(const SpriteRenderer& s, const Camera& cam) {
        const GLint first = static_cast<GLint>(quadVertices.size());
        const Node& n = s.node();
        const Material* m = s.material.get();
        const Color c = m ? Mul(s.color, m->color) : s.color;
        const Vec2 half = s.size * 0.5f;
        Vec3 right, up;
        if (s.billboard) {
            const Vec3 scale = n.lossyScale();
            right = cam.node().right() * half.x * scale.x;
            up = cam.node().up() * half.y * scale.y;
        } else {
            const Mat4 w = n.localToWorld();
            // The first two columns of the matrix are the node's x and y axes in the world with
            // rotation and scale in them, so multiplying by half the size gives the half extents
            // directly.
            right = Vec3(w[0]) * half.x;
            up = Vec3(w[1]) * half.y;
        }
        const bool patterned = m && m->pattern != TexturePattern::None;
        // A pattern wins over softness: a soft sprite with a patterned material draws as mode 3.
        const int mode = patterned ? 3 : s.soft ? 0 : 1;
        PushQuad(n.position(), right, up, {0, 0}, {1, 1}, c, static_cast<float>(mode));
        // An opaque material still blends as alpha, since sprites live in the transparent pass.
        // The texture offset is passed on only for a patterned sprite; unpatterned ones get 0, so
        // differing offsets do not split their batches.
        AddBatch(
            first,
            m ? (m->blending == Blending::Additive ? Blending::Additive : Blending::Alpha) : Blending::Alpha,
            patterned ? static_cast<int>(m->pattern) : 0, patterned ? m->mainTextureOffset : Vec2(0), mode);
    }

    // Lays the text out in the label's own plane, x right and y up, and takes each glyph into the
    // world with one matrix. Layout may bake glyphs, which is why TransparentPass syncs the atlas
    // after building the labels.
    void BuildLabel(const TextLabel3D& t, const Camera& cam) {
        if (t.text.empty()) return;
        const Node& n = t.node();
        Mat4 w;
        if (t.billboard) {
            // A billboard keeps its place and scale but takes the camera's rotation in place of
            // its own, so that the text stands parallel to the screen.
            w = glm::translate(Mat4(1.0f), n.position()) * glm::mat4_cast(cam.node().rotation()) *
                glm::scale(Mat4(1.0f), n.lossyScale());
        } else {
            w = n.localToWorld();
        }
        const float size = t.characterSize;
        // Lines stack downward from the first; the block is centred on the node.
        int lineCount = 1;
        // Adds 1 for each line break, so "a\nb" counts 2 lines and a trailing break adds an empty
        // one. The count must agree with the loop below, which also visits that empty line.
        for (char ch : t.text) lineCount += ch == '\n';
        const float lineHeight = fonts->LineHeight(size);
        const float ascent = fonts->Ascent(size), descent = fonts->Descent(size);
        // The first baseline that centres the block. With line height 14, ascent 9 and descent -3,
        // one line gives 7 - 9 - 1 = -3, so the text spans -6 to 6. Two lines give 14 - 9 - 1 = 4
        // and then -10, spanning -13 to 13.
        float baseline = (static_cast<float>(lineCount) * lineHeight) * 0.5f - ascent -
                         (lineHeight - ascent + descent) * 0.5f;
        // Outlines of the whole text go first and the fills second. Done glyph by glyph, the
        // outline of one letter would cover the edge of the letter before it.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 0 && t.outlineColor.a <= 0) continue;
            const GLint first = static_cast<GLint>(quadVertices.size());
            const Color c = pass == 0 ? t.outlineColor : t.color;
            float y = baseline;
            std::size_t start = 0;
            // The <= lets an empty last line through. It still ends: without a further break, end
            // becomes the text's size and start goes one past it. find and substr both accept a
            // start equal to the size.
            while (start <= t.text.size()) {
                std::size_t end = t.text.find('\n', start);
                if (end == std::string::npos) end = t.text.size();
                const std::string_view line = std::string_view(t.text).substr(start, end - start);
                glyphs.clear();
                // Labels use the bold cut throughout. LayoutLine appends to the vector, hence the
                // clear before it; the width returned is needed for the anchor, so the quads can
                // be placed only after the whole line is laid out.
                const float width = fonts->LayoutLine(line, size, true, &glyphs);
                const float x0 = t.anchor == TextAnchor::Left     ? 0
                                 : t.anchor == TextAnchor::Center ? -width * 0.5f
                                                                  : -width;
                for (const GlyphQuad& g : glyphs) {
                    const Vec2 mn = g.min + Vec2(x0, y), mx = g.max + Vec2(x0, y);
                    // The centre is a point (w = 1) and takes the node's position; the two half
                    // extents below are directions (w = 0) and take only its rotation and scale.
                    const Vec3 center = Vec3(w * Vec4((mn + mx) * 0.5f, 0, 1));
                    const Vec3 right = Vec3(w * Vec4((mx.x - mn.x) * 0.5f, 0, 0, 0));
                    const Vec3 up = Vec3(w * Vec4(0, (mx.y - mn.y) * 0.5f, 0, 0));
                    // PushQuad wants the bottom-left and top-right corners, while a glyph stores
                    // top left and bottom right, so the v values swap places between the two.
                    PushQuad(center, right, up, {g.uvTopLeft.x, g.uvBottomRight.y},
                             {g.uvBottomRight.x, g.uvTopLeft.y}, c, pass == 0 ? 4.0f : 2.0f);
                }
                y -= lineHeight;
                start = end + 1;
            }
            AddBatch(first, Blending::Alpha, 0, Vec2(0), pass == 0 ? 4 : 2);
        }
    }

    // Turns the live particles into camera-facing soft dots, all in one batch because they share
    // blending and mode. Particles keep the order of the emitter's list; the emitter as a whole is
    // sorted among the other items by its node's distance.
    void BuildEmitter(const ParticleEmitter& e, const View& v, GlFrameStats& stats) {
        if (e.particleCount() == 0) return;
        const Camera& cam = *v.camera;
        const GLint first = static_cast<GLint>(quadVertices.size());
        const Material* m = e.material.get();
        const Color tint = m ? m->color : Color::White();
        // Without a material particles add their light. An opaque material becomes alpha, because
        // an opaque dot would show its square quad.
        const Blending blend =
            m ? (m->blending == Blending::Opaque ? Blending::Alpha : m->blending) : Blending::Additive;
        const Vec3 camRight = cam.node().right(), camUp = cam.node().up();
        const bool local = e.space == SimulationSpace::Local;
        // Local particles follow the node: the matrix places them anew each frame. World particles
        // use their stored position, and the identity here is not applied to them.
        const Mat4 w = local ? e.node().localToWorld() : Mat4(1.0f);
        for (const Particle& p : e.particles()) {
            const float half = e.SizeOf(p) * 0.5f;
            if (half <= 0) continue;
            const Vec3 pos = local ? Vec3(w * Vec4(p.position, 1)) : p.position;
            const Color c = Mul(e.ColorOf(p), tint);
            // A dot no pixel of which would pass the shader's alpha cut, or whose quad (any spin: the
            // circle through its corners) lies wholly outside the view, would cost the rasteriser its set-up
            // and the driver its vertices for nothing.
            if (cullParticles && (!SoftDotCanShow(c.a) || Outside(v, pos, half * kSqrt2))) {
                ++stats.particlesCulled;
                continue;
            }
            // Turns the camera's right and up by the spin within the screen plane: at spin 0 they
            // are unchanged, at a quarter turn right becomes the camera's up and up becomes minus
            // its right.
            const float cs = std::cos(p.spin), sn = std::sin(p.spin);
            const Vec3 right = (camRight * cs + camUp * sn) * half;
            const Vec3 up = (camUp * cs - camRight * sn) * half;
            PushQuad(pos, right, up, {0, 0}, {1, 1}, c, 0.0f);
        }
        // Counts every live particle of the emitter, including those just skipped; particlesCulled
        // tells how many of them were left out by the culling test.
        stats.particles += e.particleCount();
        AddBatch(first, blend, 0, Vec2(0), 0);
    }

    // Makes sure that the shared index buffer covers this many quads. The pattern of indices does
    // not depend on the quads, so it is written once and only redone when it grows. Growth doubles
    // from at least 1024: 1500 quads at the start give 2048, which is 12288 indices.
    void EnsureQuadIndices(std::size_t quads) {
        if (quads <= quadIndexCapacity) return;
        std::size_t cap = std::max<std::size_t>(1024, quadIndexCapacity * 2);
        while (cap < quads) cap *= 2;
        std::vector<std::uint32_t> idx(cap * 6);
        for (std::size_t q = 0; q < cap; ++q) {
            const auto b = static_cast<std::uint32_t>(q * 4);
            // Two triangles over the corners in PushQuad's order. Quad 2 starts at vertex 8 and
            // gets 8, 9, 10 and 8, 10, 11.
            const std::uint32_t six[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(six, six + 6, idx.begin() + static_cast<std::ptrdiff_t>(q * 6));
        }
        // The element buffer bind is recorded in quadVao. The constructor does not make this bind,
        // so the batches draw from the right indices only after the first call here.
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)),
                     idx.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        quadIndexCapacity = cap;
    }

    // A missing or null first material falls back to the default, so every mesh belongs to either
    // the opaque or the transparent list. The reference points into the renderer's material and
    // must not outlive it.
    static const Material& FirstMaterial(const MeshRenderer& r) {
        return r.materials.empty() || !r.materials[0] ? DefaultMaterial() : *r.materials[0];
    }

    // The programs of the world's passes. The first frame (the loading overlay) draws only the UI, so they
    // are built when a camera first needs them or at the start of the second frame, whichever comes
    // first: the first picture is up sooner, and the world never draws without them. False, with the
    // reason in error, when they cannot be built (the UI still draws).
    bool BuildWorldPrograms(std::string& error) {
        if (worldBuilt) return worldPrograms;
        // Set before the work, so a failure is final: later calls return false at once and the
        // error is logged a single time.
        worldBuilt = true;
        static const char* const kPatternDefines[kPatternCount] = {
            "#define PATTERN 0\n", "#define PATTERN 1\n", "#define PATTERN 2\n", "#define PATTERN 3\n"};
        // The instanced programs draw only the opaque groups: never additive.
        static const char* const kOpaqueDefines[kPatternCount] = {
            "#define PATTERN 0\n#define ADDITIVE false\n", "#define PATTERN 1\n#define ADDITIVE false\n",
            "#define PATTERN 2\n#define ADDITIVE false\n", "#define PATTERN 3\n#define ADDITIVE false\n"};
        std::string err;
        bool built = true;
        for (int p = 0; p < kPatternCount && built; ++p) {
            lits[p].id = gl::BuildProgram(gl::kLitVertex, gl::kLitFragment, &err, "", kPatternDefines[p]);
            // A failed program leaves its id at 0 and stops the loop. The failure carries on
            // through quad and sky, which then stay 0 as well, so the single test of sky below
            // covers all ten programs.
            instancedLits[p].id = lits[p].id ? gl::BuildProgram(gl::kLitVertex, gl::kLitFragment, &err,
                                                                "#define INSTANCED\n", kOpaqueDefines[p])
                                             : 0;
            built = instancedLits[p].id != 0;
        }
        if (built) quad = gl::BuildProgram(gl::kQuadVertex, gl::kQuadFragment, &err);
        if (quad) sky = gl::BuildProgram(gl::kSkyVertex, gl::kSkyFragment, &err);
        if (!sky) {
            error = "shaders did not build: " + err;
            Log::Line("renderer: " + error + " (the world is not drawn)");
            return false;
        }
        auto L = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
        // Walks both arrays in one loop: with 4 patterns, 0 to 3 are the plain programs and 4 to 7
        // the instanced ones.
        for (int p = 0; p < 2 * kPatternCount; ++p) {
            LitProgram& lp = p < kPatternCount ? lits[p] : instancedLits[p - kPatternCount];
            const GLuint id = lp.id;
            lp.u = {L(id, "uModel"),    L(id, "uViewProj"), L(id, "uNormalMatrix"), L(id, "uColor"),
                    L(id, "uOffset"),   L(id, "uScale"),    L(id, "uPattern"),      L(id, "uUnlit"),
                    L(id, "uAdditive"), L(id, "uLightDir"), L(id, "uLightColor"),   L(id, "uAmbient"),
                    L(id, "uSkyColor"), L(id, "uFogColor"), L(id, "uFogRange"),     L(id, "uFogOn"),
                    L(id, "uCameraPos")};
        }
        glGenBuffers(1, &instanceVbo);
        // The general quad program must be in place and marked as tried before any batch is drawn.
        // UseQuad falls back on it, and its define table has no entry for it.
        quadPrograms[kQuadGeneral] = quad;
        quadTried[kQuadGeneral] = true;
        quadU[kQuadGeneral] = LocateQuadUniforms(quad);
        skyTop = L(sky, "uTop");
        skyHorizon = L(sky, "uHorizon");
        worldPrograms = true;
        return true;
    }

    // The whole window in the letterbox colour, depth cleared.
    void ClearWindow(Color letterbox) {
        // glClear obeys the scissor and the depth mask, and both may be left over from an earlier
        // draw: a camera's rectangle would limit the clear, and a closed mask would keep the old
        // depth.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(letterbox.r, letterbox.g, letterbox.b, 1);
        glClearDepth(1.0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Active cameras in depth order (insertion sort: a handful, stable, no temporary buffer).
    void CollectCameras(const RenderWorld& world) {
        // Holds raw pointers for this frame; a disabled camera is left out, so an empty list means
        // that the world has nothing to show.
        cameras.clear();
        for (Camera* c : world.cameras()) {
            if (c->isActiveAndEnabled()) cameras.push_back(c);
        }
        // Moves a camera forward only past one of strictly greater depth. Cameras of equal depth
        // therefore keep the world's order, and the later one draws on top.
        for (std::size_t i = 1; i < cameras.size(); ++i) {
            for (std::size_t j = i; j > 0 && cameras[j]->depth < cameras[j - 1]->depth; --j) {
                std::swap(cameras[j], cameras[j - 1]);
            }
        }
    }

    // The camera's viewport inside the target, cleared as the camera asks; depth test and culling on.
    View BeginCamera(const Camera& cam, const RenderSettings& s) {
        // The camera's rectangle is in full-size pixels, so it shrinks by worldScale along with
        // the offscreen buffer. At a scale of 0.5, a rectangle at x 100 and 640 wide becomes x 50
        // and 320 wide.
        const Vec4 pr = cam.pixelRect() * worldScale;
        const int vx = world[0] + static_cast<int>(pr.x), vy = world[1] + static_cast<int>(pr.y);
        const int vw = std::max(1, static_cast<int>(pr.z)), vh = std::max(1, static_cast<int>(pr.w));
        glViewport(vx, vy, vw, vh);
        // A viewport does not limit glClear, the scissor does. Without it the clear of a small
        // camera would wipe the pictures of the cameras drawn before it. The scissor stays on for
        // the camera's passes.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        glDepthMask(GL_TRUE);
        if (cam.clear == CameraClear::SolidColor) {
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glEnable(GL_DEPTH_TEST);
        // Less or equal rather than less: an overlay material has the same depth as the surface it
        // lies on, and the sky at the far plane equals the cleared depth of 1.
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Makes the camera's uniforms stale in every lit program at once; each program takes the
        // new ones when UseLit next selects it.
        ++viewStamp;
        view = {&cam, &s, cam.projectionMatrix() * cam.viewMatrix(), cam.node().position(), cam.cullingMask};
        return view;
    }

    // Points the world's passes at the target (scale 1) or at the offscreen buffer of the scaled size,
    // made or resized as needed and cleared like the window. False (drawing at full scale) when the buffer
    // cannot be made.
    bool BeginWorld(float scale, Color letterbox) {
        // Full scale is set up first and replaced only after the buffer proves complete, so an
        // early return leaves a state that the cameras can draw with.
        worldScale = 1;
        std::copy_n(target, 4, world);
        if (scale >= 1) return true;
        const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(target[2]) * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(target[3]) * scale)));
        if (!worldFbo) {
            glGenFramebuffers(1, &worldFbo);
            glGenRenderbuffers(1, &worldColor);
            glGenRenderbuffers(1, &worldDepth);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, worldFbo);
        // Allocates storage only when the size changes, since doing so each frame would cost far
        // more than keeping it. The attachments are made again with it.
        if (worldSize[0] != w || worldSize[1] != h) {
            glBindRenderbuffer(GL_RENDERBUFFER, worldColor);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
            glBindRenderbuffer(GL_RENDERBUFFER, worldDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, worldColor);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, worldDepth);
            worldSize[0] = w;
            worldSize[1] = h;
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
        // Taken from the rounded width instead of the requested scale, so camera rectangles fit
        // the real buffer: 1001 pixels at 0.5 round to 501, which makes the scale 501 / 1001,
        // about 0.5005.
        worldScale = static_cast<float>(w) / static_cast<float>(std::max(target[2], 1));
        world[0] = world[1] = 0;
        world[2] = w;
        world[3] = h;
        ClearWindow(letterbox);
        return true;
    }

    // Stretches the scaled world over the target (nothing to do at full scale).
    void ComposeWorld() {
        if (worldScale >= 1) return;
        // The scissor clips a blit too, and the last camera's rectangle is still set.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, worldFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The offscreen picture starts at 0, 0 while the target may sit anywhere in the window, so
        // source and destination corners differ in place as well as in size. The linear filter
        // smooths the enlargement.
        glBlitFramebuffer(0, 0, world[2], world[3], target[0], target[1], target[0] + target[2],
                          target[1] + target[3], GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The lit program for a pattern, with the current camera's and the scene's light, ambient and fog.
    const LitUniforms& UseLit(TexturePattern pattern, bool instanced = false) {
        // A pattern outside the known range uses program 0. The index also picks between the two
        // arrays, so each pattern exists once plain and once instanced.
        const int k = static_cast<int>(pattern);
        LitProgram& p = (instanced ? instancedLits : lits)[k >= 0 && k < kPatternCount ? k : 0];
        glUseProgram(p.id);
        // Uniforms belong to the program and survive switching to another one. Two meshes of one
        // pattern under the same camera therefore send the camera, light and fog only once.
        if (p.view == viewStamp) return p.u;
        p.view = viewStamp;
        const RenderSettings& s = *view.settings;
        glUniformMatrix4fv(p.u.viewProj, 1, GL_FALSE, &view.viewProj[0][0]);
        // Normalising a zero vector would give NaN and spoil every lit pixel; light from straight
        // above takes its place.
        const Vec3 ld = glm::length(s.lightDirection) > 0 ? glm::normalize(s.lightDirection) : Vec3(0, -1, 0);
        glUniform3f(p.u.lightDir, ld.x, ld.y, ld.z);
        glUniform3f(p.u.lightColor, s.lightColor.r * s.lightIntensity, s.lightColor.g * s.lightIntensity,
                    s.lightColor.b * s.lightIntensity);
        glUniform3f(p.u.ambient, s.ambientColor.r, s.ambientColor.g, s.ambientColor.b);
        glUniform3f(p.u.skyColor, s.skyTopColor.r, s.skyTopColor.g, s.skyTopColor.b);
        SetFog(p.u, s, view.position);
        return p.u;
    }

    // Sorts the camera's meshes into opaque and transparent ones (the transparent list is finished by the
    // transparent pass) and draws the opaque ones near to far, so that hidden fragments fail the depth
    // test before shading.
    void OpaquePass(const RenderWorld& world, const View& v, GlFrameStats& stats) {
        // The transparent list and the order counter start over here, not in CollectTransparent,
        // which goes on appending to them. This pass must run first for every camera, even when it
        // draws nothing.
        transparent.clear();
        opaque.clear();
        order = 0;
        for (MeshRenderer* r : world.meshRenderers()) {
            if (!r->mesh || !r->isDrawn() || !(r->layerBit() & v.mask)) continue;
            const Mat4& model = r->node().localToWorld();
            // Centre and radius of a sphere around the mesh's box. The radius is the box's half
            // diagonal times the longest of the matrix's three axes: half extents (1, 2, 2) give
            // 3, and with a largest scale of 2 the radius is 6.
            const Vec3 half = (r->mesh->boundsMax() - r->mesh->boundsMin()) * 0.5f;
            const Vec3 center = Vec3(model * Vec4(r->mesh->boundsMin() + half, 1));
            const float radius =
                glm::length(half) * std::sqrt(std::max({glm::dot(Vec3(model[0]), Vec3(model[0])),
                                                        glm::dot(Vec3(model[1]), Vec3(model[1])),
                                                        glm::dot(Vec3(model[2]), Vec3(model[2]))}));
            // Wholly outside the view: nothing of it would reach a pixel, but the driver would still
            // transform and clip every vertex.
            const bool outside = Outside(v, center, radius);
            stats.culled += outside;
            // Measured to the node's position, not the box's centre, as for sprites, labels and
            // emitters, so that all transparent items sort by the same measure.
            const float dist = glm::distance(v.position, r->node().position());
            // The first material alone decides the list. Blended materials behind an opaque first
            // one are drawn as overlays.
            if (FirstMaterial(*r).blending != Blending::Opaque) {
                if (!outside) transparent.push_back({dist, ItemKind::Mesh, r, order++});
            } else {
                // What is outside still takes its place in the order of the groups, so that the pieces
                // drawn keep the order they would have with it: where two faces lie in one plane, the
                // same one wins.
                opaque.push_back({dist, ItemKind::Mesh, r, order++, outside});
            }
        }
        // Equal distances are settled by the registration order. std::sort does not keep equal
        // items in place, so without this pieces at one distance could swap from frame to frame
        // and flicker.
        std::sort(opaque.begin(), opaque.end(), [](const TransparentItem& a, const TransparentItem& b) {
            return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
        });
        DrawOpaqueGroups(stats);
    }

    // A sphere wholly behind one of the view's six planes (with a little room for rounding).
    static bool Outside(const View& v, const Vec3& center, float radius) {
        // Each plane is the last row of the matrix plus or minus one of the other three, which
        // gives left and right, bottom and top, near and far. The test errs towards drawing: a
        // sphere near a corner of the view can be outside although no single plane rejects it.
        const Mat4& m = v.viewProj;
        const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
        for (int axis = 0; axis < 3; ++axis) {
            const Vec4 row(m[0][axis], m[1][axis], m[2][axis], m[3][axis]);
            for (const Vec4 plane : {row3 + row, row3 - row}) {
                const float len = glm::length(Vec3(plane));
                // A plane without a usable normal cannot be measured against and is skipped, so it
                // rejects nothing. The negated test catches NaN as well.
                if (!(len > 0)) continue;
                // The planes are not of unit length, so the value is divided by the normal's
                // length to become a true distance, comparable with the radius.
                const float d = (glm::dot(Vec3(plane), center) + plane.w) / len;
                // Negative means behind the plane. A sphere of radius 2 is dropped once its centre
                // is more than 2 * 1.001 + 0.001 = 2.003 behind.
                if (d < -radius * 1.001f - 0.001f) return true;
            }
        }
        return false;
    }

    // The sorted opaque meshes in groups of equal mesh, material and winding, one instanced call each.
    // Groups draw in the order of their nearest member and members near to far, so most hidden fragments
    // still fail the depth test before shading.
    void DrawOpaqueGroups(GlFrameStats& stats) {
        // Works in two walks over the sorted list: the first finds each item's group and counts
        // its visible members, the second writes their matrices into one buffer where every group
        // has its own range. All instances are then uploaded once and each group draws from its
        // part.
        groups.clear();
        groupOf.clear();
        for (const TransparentItem& it : opaque) {
            const auto* r = static_cast<const MeshRenderer*>(it.ptr);
            const Material* m = &FirstMaterial(*r);
            const bool mirrored = glm::determinant(glm::mat3(r->node().localToWorld())) < 0;
            const std::uint64_t mesh = r->mesh->id();
            int g = 0;
            const int n = static_cast<int>(groups.size());
            // A plain search, so its cost grows with items times groups; it suits scenes with few
            // distinct pieces. Materials compare by address: two equal but separate material
            // objects make two groups.
            while (g < n && !(groups[static_cast<std::size_t>(g)].mesh == mesh &&
                              groups[static_cast<std::size_t>(g)].material == m &&
                              groups[static_cast<std::size_t>(g)].mirrored == mirrored))
                ++g;
            if (g == n) groups.push_back({r, m, mesh, mirrored, 0, 0});
            // A member outside the view still opens the group and so fixes its place in the order,
            // but it takes no room in the instance buffer.
            if (!it.outside) ++groups[static_cast<std::size_t>(g)].count;
            groupOf.push_back(g);
        }
        // Running sums give each group its range: counts of 3, 0 and 2 give firsts of 0, 3 and 3,
        // and 5 instances in all. The counts then go back to 0 for the second walk.
        int first = 0;
        for (OpaqueGroup& g : groups) {
            g.first = first;
            first += g.count;
            g.count = 0;
        }
        instances.resize(static_cast<std::size_t>(first));
        for (std::size_t i = 0; i < opaque.size(); ++i) {
            if (opaque[i].outside) continue;
            OpaqueGroup& g = groups[static_cast<std::size_t>(groupOf[i])];
            const Mat4 model = static_cast<const MeshRenderer*>(opaque[i].ptr)->node().localToWorld();
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
            // count serves as the write position and goes up with each instance. As the list is
            // sorted, the members of a group land in the buffer near to far.
            InstanceData& d = instances[static_cast<std::size_t>(g.first + g.count++)];
            std::copy_n(&model[0][0], 16, d.model);
            std::copy_n(&normal[0][0], 9, d.normal);
        }
        // Groups can exist although every member lies outside the view; then there is nothing to
        // upload or draw.
        if (instances.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
                     instances.data(), GL_STREAM_DRAW);
        for (const OpaqueGroup& g : groups) {
            if (g.count == 0) continue;
            GpuMesh& gpu = Upload(g.sample->mesh);
            const LitUniforms& litU = UseLit(g.material->pattern, true);
            SetMaterial(litU, *g.material, false);
            glFrontFace(g.mirrored ? GL_CCW : GL_CW);
            glBindVertexArray(gpu.vao);
            // Bound again for every group, because Upload leaves a new mesh's vertex buffer bound
            // and the pointers below take whichever buffer is current.
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
            // The group's range is reached by moving the attribute pointers instead of by a base
            // instance in the draw call. A group with first 3 starts at byte 300.
            const std::size_t base = static_cast<std::size_t>(g.first) * sizeof(InstanceData);
            // A matrix attribute takes one location per column: four of 4 floats for the model,
            // three of 3 floats for the normals. For c = 5 the offset is 64 + 12 = 76. The
            // pointers are stored in the mesh's vertex array, so two groups of one mesh each have
            // to set them.
            for (GLuint c = 0; c < 7; ++c) {
                const GLuint loc = kInstanceLocation + c;
                const std::size_t offset = c < 4
                                               ? offsetof(InstanceData, model) + c * 4 * sizeof(float)
                                               : offsetof(InstanceData, normal) + (c - 4) * 3 * sizeof(float);
                glEnableVertexAttribArray(loc);
                glVertexAttribPointer(loc, c < 4 ? 4 : 3, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<void*>(base + offset));
                // A divisor of 1 advances the attribute once per instance; at 0 each vertex would
                // read a different piece's matrix.
                glVertexAttribDivisor(loc, 1);
            }
            glDrawElementsInstanced(GL_TRIANGLES, gpu.count, GL_UNSIGNED_INT, nullptr, g.count);
            ++stats.drawCalls;
            stats.meshes += g.count;
        }
    }

    // The sky fills only what no surface covered: drawn at the far plane behind the depth test.
    void SkyPass(const View& v, GlFrameStats& stats) {
        if (v.camera->clear != CameraClear::Sky) return;
        const RenderSettings& s = *v.settings;
        glDisable(GL_BLEND);
        // Which winding counts as the front depends on the last mesh drawn, so culling is switched
        // off to keep the sky triangle from vanishing. It goes back on for the overlay pass.
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glUseProgram(sky);
        glUniform3f(skyTop, s.skyTopColor.r, s.skyTopColor.g, s.skyTopColor.b);
        glUniform3f(skyHorizon, s.skyHorizonColor.r, s.skyHorizonColor.g, s.skyHorizonColor.b);
        // This vertex array has no attributes or buffers, but a core profile refuses to draw
        // without one bound.
        glBindVertexArray(skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        glEnable(GL_CULL_FACE);
    }

    // Every material after a mesh's first, over it (depth-equal, no depth write).
    void OverlayPass(const RenderWorld& world, const View& v, GlFrameStats& stats) {
        for (MeshRenderer* r : world.meshRenderers()) {
            if (!r->mesh || r->materials.size() < 2 || !r->isDrawn() || !(r->layerBit() & v.mask)) continue;
            for (std::size_t i = 1; i < r->materials.size(); ++i) {
                if (r->materials[i] && r->materials[i]->color.a > 0)
                    DrawMesh(*r, *r->materials[i], true, stats);
            }
        }
    }

    // Transparent meshes, sprites, 3D text and particles, far to near. The quads of every item go into one
    // buffer and draw in few calls; meshes among them draw in their place.
    void TransparentPass(const RenderWorld& world, const View& v, GlFrameStats& stats) {
        // Runs in three steps: sort all items, build every quad on the CPU while noting where the
        // meshes fall, then upload once and draw the batches in order. A sprite, a mesh and an
        // equal sprite give three batches: vertices 0 to 3, a marker, and vertices 4 to 7.
        CollectTransparent(world, v);
        quadVertices.clear();
        batches.clear();
        for (const TransparentItem& it : transparent) {
            switch (it.kind) {
                case ItemKind::Sprite:
                    BuildSprite(*static_cast<const SpriteRenderer*>(it.ptr), *v.camera);
                    break;
                case ItemKind::Label:
                    BuildLabel(*static_cast<const TextLabel3D*>(it.ptr), *v.camera);
                    break;
                case ItemKind::Emitter:
                    BuildEmitter(*static_cast<const ParticleEmitter*>(it.ptr), v, stats);
                    break;
                case ItemKind::Mesh:
                    // A mesh breaks the quad runs so that it draws between them.
                    batches.push_back(
                        {static_cast<GLint>(quadVertices.size()), 0, Blending::Opaque, -1, Vec2(0), -1});
                    break;
            }
        }
        // Has to follow the loop above, where labels may have baked new glyphs, and precede the
        // draws that sample them.
        SyncAtlas();
        if (!quadVertices.empty()) {
            EnsureQuadIndices(quadVertices.size() / 4);
            glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadVertices.size() * sizeof(QuadVertex)),
                         quadVertices.data(), GL_STREAM_DRAW);
        }
        // Quads may be seen from behind, for instance a sprite that is not a billboard, so both
        // faces draw.
        glDisable(GL_CULL_FACE);
        // Each mesh marker (pattern -1) draws the next transparent mesh in order.
        std::size_t meshIndex = 0;
        for (const QuadBatch& b : batches) {
            if (b.pattern == -1) {
                // Markers were pushed while walking this same list, so the nth marker belongs to
                // the nth mesh in it. The index moves forward only and skips the other kinds.
                while (meshIndex < transparent.size() && transparent[meshIndex].kind != ItemKind::Mesh)
                    ++meshIndex;
                if (meshIndex < transparent.size()) {
                    DrawTransparentMesh(*static_cast<const MeshRenderer*>(transparent[meshIndex].ptr), stats);
                    ++meshIndex;
                }
                continue;
            }
            DrawQuadBatch(b, v, stats);
        }
        glDepthMask(GL_TRUE);
    }

    // Adds sprites, labels and emitters to the blended meshes that OpaquePass left in the list,
    // then sorts them together. The order numbers continue from the meshes, so each item's number
    // is unique within the camera.
    void CollectTransparent(const RenderWorld& world, const View& v) {
        for (SpriteRenderer* sp : world.sprites()) {
            if (sp->isDrawn() && (sp->layerBit() & v.mask) && sp->color.a > 0) {
                transparent.push_back(
                    {glm::distance(v.position, sp->node().position()), ItemKind::Sprite, sp, order++});
            }
        }
        for (TextLabel3D* t : world.labels()) {
            if (t->isDrawn() && (t->layerBit() & v.mask)) {
                transparent.push_back(
                    {glm::distance(v.position, t->node().position()), ItemKind::Label, t, order++});
            }
        }
        for (ParticleEmitter* e : world.emitters()) {
            if (e->isDrawn() && (e->layerBit() & v.mask) && e->particleCount() > 0) {
                transparent.push_back(
                    {glm::distance(v.position, e->node().position()), ItemKind::Emitter, e, order++});
            }
        }
        std::sort(transparent.begin(), transparent.end(),
                  [](const TransparentItem& a, const TransparentItem& b) {
                      // Farthest first, the reverse of the opaque list, because blending needs
                      // what lies behind to be there already. At equal distance the item
                      // registered first draws first, and the later one comes out on top.
                      return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
                  });
    }

    void DrawTransparentMesh(const MeshRenderer& r, GlFrameStats& stats) {
        // Meshes need culling and the quads around them do not, so it is on just for the first
        // material here; TransparentPass goes on with it off.
        glEnable(GL_CULL_FACE);
        DrawMesh(r, *r.materials[0], false, stats);
        glDisable(GL_CULL_FACE);
        for (std::size_t i = 1; i < r.materials.size(); ++i) {
            if (r.materials[i]) DrawMesh(r, *r.materials[i], true, stats);
        }
    }

    // The order must match QuadUniforms. A special program may have dropped some of these
    // uniforms; their locations are then -1 and DrawQuadBatch can set all of them without asking.
    static QuadUniforms LocateQuadUniforms(GLuint p) {
        auto L = [p](const char* n) { return glGetUniformLocation(p, n); };
        return {L("uViewProj"), L("uAtlas"),    L("uAdditive"), L("uPattern"),  L("uOffset"),
                L("uFogColor"), L("uFogRange"), L("uFogOn"),    L("uCameraPos")};
    }

    // The program of a batch's mode and pattern, built on first use; the general one when it cannot be.
    const QuadUniforms& UseQuad(const QuadBatch& b) {
        int variant = byKind ? QuadVariantOf(b.mode, b.pattern) : kQuadGeneral;
        if (!quadTried[variant]) {
            // Marked before the build, so a variant that fails is logged once and not compiled
            // again in every frame.
            quadTried[variant] = true;
            // In the order of QuadVariant.
            static const char* const kDefines[kQuadGeneral] = {"#define MODE 0\n",
                                                               "#define MODE 1\n",
                                                               "#define MODE 2\n",
                                                               "#define MODE 4\n",
                                                               "#define MODE 3\n#define PATTERN 1\n",
                                                               "#define MODE 3\n#define PATTERN 2\n",
                                                               "#define MODE 3\n#define PATTERN 3\n"};
            std::string err;
            quadPrograms[variant] =
                gl::BuildProgram(gl::kQuadVertex, gl::kQuadFragment, &err, "", kDefines[variant]);
            if (quadPrograms[variant]) {
                quadU[variant] = LocateQuadUniforms(quadPrograms[variant]);
            } else {
                Log::Line("renderer: a quad program did not build, the general one draws it: " + err);
            }
        }
        // Changes the variant itself, so that the program and the locations returned below stay a
        // pair.
        if (!quadPrograms[variant]) variant = kQuadGeneral;
        glUseProgram(quadPrograms[variant]);
        return quadU[variant];
    }

    // Sets every uniform for each batch, since neighbouring batches may use different programs.
    // Depth is tested but not written, so quads hide behind solid surfaces without hiding one
    // another.
    void DrawQuadBatch(const QuadBatch& b, const View& v, GlFrameStats& stats) {
        const QuadUniforms& u = UseQuad(b);
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &v.viewProj[0][0]);
        SetFog(u, *v.settings, v.position);
        glUniform1i(u.atlas, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        glUniform1i(u.additive, b.blending == Blending::Additive ? 1 : 0);
        glUniform1i(u.pattern, b.pattern);
        glUniform2f(u.offset, b.offset.x, b.offset.y);
        SetBlending(b.blending, false);
        glBindVertexArray(quadVao);
        // Turns vertices into indices, six for every four: a batch with first 8 and count 12 draws
        // 18 indices from index 12, which is byte 48 of the buffer.
        glDrawElements(
            GL_TRIANGLES, b.count / 4 * 6, GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::size_t>(b.first / 4 * 6) * sizeof(std::uint32_t)));
        ++stats.drawCalls;
    }

    // The canvas's triangles in runs of one program each, in the list's order (blending needs it). The
    // first frame draws everything with the general program, so the first picture waits for no other.
    void CollectCanvasRuns(bool byKind, std::size_t firstIndex) {
        canvasRuns.clear();
        const auto& idx = canvas.indices();
        const auto& vs = canvas.vertices();
        // Steps a triangle at a time from firstIndex, which skips a backdrop already painted by a
        // clear. The bound t + 2 leaves out an incomplete last triangle.
        for (std::size_t t = firstIndex; t + 2 < idx.size(); t += 3) {
            const int variant = !byKind || frame < 2 ? kCanvasGeneral : CanvasVariantOf(vs[idx[t + 2]]);
            // Only neighbours join: box, box, text, box gives runs of 6, 3 and 3 indices, not one
            // run for all boxes, since moving the last box forward would put it under the text.
            if (!canvasRuns.empty() && canvasRuns.back().variant == variant) {
                canvasRuns.back().indexCount += 3;
            } else {
                canvasRuns.push_back({t, 3, variant});
            }
        }
    }

    // The program of a variant, built on first use; the general one when it cannot be.
    const CanvasProgram& UseCanvas(int variant) {
        CanvasProgram& p = canvasPrograms[variant];
        if (!p.tried) {
            // Set whether or not the build succeeds, so a broken variant costs one attempt and one
            // log line and is drawn by the general program from then on.
            p.tried = true;
            // In the order of CanvasVariant.
            static const char* const kDefines[kCanvasVariantCount] = {"",
                                                                      "#define KIND 0\n#define PLAIN\n",
                                                                      "#define KIND 0\n",
                                                                      "#define KIND 2\n#define PLAIN\n",
                                                                      "#define KIND 2\n",
                                                                      "#define KIND 1\n",
                                                                      "#define KIND 3\n",
                                                                      "#define KIND 4\n"};
            std::string err;
            p.id = gl::BuildProgram(gl::kCanvasVertex, gl::kCanvasFragment, &err, "", kDefines[variant]);
            if (p.id) {
                LocateCanvasUniforms(p);
            } else {
                Log::Line("renderer: a canvas program did not build, the general one draws it: " + err);
            }
        }
        // The general program was built in the constructor, so it is ready as the substitute. The
        // caller gets the program really in use and must set the uniforms through that one.
        const CanvasProgram& use = p.id ? p : canvasPrograms[kCanvasGeneral];
        glUseProgram(use.id);
        return use;
    }

    static void LocateCanvasUniforms(CanvasProgram& p) {
        p.offset = glGetUniformLocation(p.id, "uOffset");
        p.scale = glGetUniformLocation(p.id, "uScale");
        p.target = glGetUniformLocation(p.id, "uTarget");
        p.atlas = glGetUniformLocation(p.id, "uAtlas");
        p.pictures = glGetUniformLocation(p.id, "uPictures");
    }

    // The UI canvas over everything, letterboxed inside the target like the canvas maps pointers, then the
    // overlay hook's drawing.
    void UiPass(Scene& scene, const std::function<void(CanvasDrawList&, FontLibrary&)>& overlay, bool byKind,
                bool clearBackdrop, GlFrameStats& stats) {
        const int tw = target[2], th = target[3];
        // The last camera's scissor may still be on and would cut the UI down to that camera's
        // rectangle.
        glDisable(GL_SCISSOR_TEST);
        glViewport(target[0], target[1], tw, th);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        canvas.Clear();
        // A scene without a UICanvas leaves the list empty, and the overlay hook can still add to
        // it. The hook comes second, so its shapes lie over the UI.
        if (const UICanvas* ui = scene.GetSystem<UICanvas>()) painter.Paint(scene, *ui, canvas);
        if (overlay) overlay(canvas, *fonts);
        // Both the painter and the hook may have laid out text and baked glyphs, so the atlas is
        // synced after the two of them.
        SyncAtlas();
        stats.canvasVertices = static_cast<int>(canvas.vertices().size());
        if (!canvas.indices().empty()) {
            // The smaller ratio, so that the whole canvas fits. On a target 2 times the reference
            // width and 1.5 times its height the scale is 1.5, and half a reference width is left
            // over, a quarter on each side.
            const float scale = std::min(static_cast<float>(tw) / UICanvas::kReferenceWidth,
                                         static_cast<float>(th) / UICanvas::kReferenceHeight);
            const Vec2 offset = (Vec2(static_cast<float>(tw), static_cast<float>(th)) -
                                 Vec2(UICanvas::kReferenceWidth, UICanvas::kReferenceHeight) * scale) *
                                0.5f;
            // An opaque first quad over the whole target hides everything drawn before it: a clear to its
            // colour writes the same pixels for a fraction of the rasteriser's work.
            CanvasBackdrop backdrop;
            if (clearBackdrop && FindCanvasBackdrop(canvas, offset, scale, tw, th, backdrop)) {
                // Keeps the clear inside the target; the rest of the window holds the letterbox
                // colour and must stay.
                glEnable(GL_SCISSOR_TEST);
                glScissor(target[0], target[1], tw, th);
                glClearColor(backdrop.rgba[0] / 255.0f, backdrop.rgba[1] / 255.0f, backdrop.rgba[2] / 255.0f,
                             backdrop.rgba[3] / 255.0f);
                glClear(GL_COLOR_BUFFER_BIT);
                glDisable(GL_SCISSOR_TEST);
                stats.canvasBackdropCleared = true;
            }
            // Skipped indices are still uploaded below with the rest of the list, so the runs'
            // positions stay valid without any shift.
            CollectCanvasRuns(byKind, backdrop.skipIndices);
            pictures.Bind(PictureAtlas::Main(), 1);
            // The bind above leaves unit 1 active. Without switching back, the font atlas would
            // replace the pictures on unit 1.
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, atlasTexture);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glBindVertexArray(canvasVao);
            glBindBuffer(GL_ARRAY_BUFFER, canvasVbo);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(canvas.vertices().size() * sizeof(CanvasVertex)),
                         canvas.vertices().data(), GL_STREAM_DRAW);
            // canvasVao is bound, so this affects its element buffer alone. The data is replaced
            // whole each frame, as the list is rebuilt each frame.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, canvasIbo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(canvas.indices().size() * sizeof(std::uint32_t)),
                         canvas.indices().data(), GL_STREAM_DRAW);
            unsigned set = 0;  // programs whose uniforms this frame has set
            for (const CanvasRun& run : canvasRuns) {
                const CanvasProgram& p = UseCanvas(run.variant);
                // The values are the same for the whole canvas, so one setting per variant is
                // enough. A variant that falls back to the general program sets that program's
                // uniforms again, with equal values.
                if (!(set & (1u << run.variant))) {
                    set |= 1u << run.variant;
                    glUniform2f(p.offset, offset.x, offset.y);
                    glUniform1f(p.scale, scale);
                    glUniform2f(p.target, static_cast<float>(tw), static_cast<float>(th));
                    glUniform1i(p.atlas, 0);
                    glUniform1i(p.pictures, 1);
                }
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(run.firstIndex * sizeof(std::uint32_t)));
                ++stats.drawCalls;
            }
        }
        glBindVertexArray(0);
        // Leaves depth writing and testing on after the UI, which turned the test off for its own
        // drawing.
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }
};

GlRenderer::GlRenderer() : GlRenderer(FontLibrary::Shared()) {}

// Needs a current GL context. Builds just what the UI needs, the general canvas program and the
// buffers; the world's programs wait for BuildWorldPrograms. A failed program or GL object leaves
// its reason in error_ and the log.
GlRenderer::GlRenderer(FontLibrary& fonts) : impl_(std::make_unique<Impl>(fonts)) {
    Impl& d = *impl_;
    std::string err;
    CanvasProgram& general = d.canvasPrograms[kCanvasGeneral];
    general.id = gl::BuildProgram(gl::kCanvasVertex, gl::kCanvasFragment, &err);
    general.tried = true;
    if (!general.id) {
        error_ = "shaders did not build: " + err;
        Log::Line("renderer: " + error_);
        return;
    }
    Impl::LocateCanvasUniforms(general);

    glGenVertexArrays(1, &d.skyVao);
    std::string ascii;
    // Codes 32 to 126, the 95 printable ASCII characters. They are queued in both weights, 190
    // glyphs, and baked little by little from the second frame on.
    for (char ch = 32; ch < 127; ++ch) ascii.push_back(ch);
    fonts.QueuePrebake(ascii, false);
    fonts.QueuePrebake(ascii, true);

    glGenVertexArrays(1, &d.quadVao);
    glGenBuffers(1, &d.quadVbo);
    glGenBuffers(1, &d.quadIbo);
    // The four pointers below are recorded in this vertex array and refer to quadVbo. Later
    // uploads replace the contents of that same buffer, so the pointers need not be set again.
    glBindVertexArray(d.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.quadVbo);
    const auto qs = static_cast<GLsizei>(sizeof(QuadVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, qs,
                          reinterpret_cast<void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, qs, reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, qs, reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, qs, reinterpret_cast<void*>(offsetof(QuadVertex, mode)));
    glBindVertexArray(0);

    glGenVertexArrays(1, &d.canvasVao);
    glGenBuffers(1, &d.canvasVbo);
    glGenBuffers(1, &d.canvasIbo);
    glBindVertexArray(d.canvasVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.canvasVbo);
    // Bound while canvasVao is current, so the vertex array remembers it as its index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.canvasIbo);
    // Locations 0 to 5 follow the members of CanvasVertex; a change to that struct or to the
    // canvas shader's inputs has to be matched here.
    const auto cs = static_cast<GLsizei>(sizeof(CanvasVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, cs,
                          reinterpret_cast<void*>(offsetof(CanvasVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, cs, reinterpret_cast<void*>(offsetof(CanvasVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, cs,
                          reinterpret_cast<void*>(offsetof(CanvasVertex, local)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, cs,
                          reinterpret_cast<void*>(offsetof(CanvasVertex, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, cs,
                          reinterpret_cast<void*>(offsetof(CanvasVertex, shape)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, cs,
                          reinterpret_cast<void*>(offsetof(CanvasVertex, fill)));
    glBindVertexArray(0);

    glGenTextures(1, &d.atlasTexture);
    glBindTexture(GL_TEXTURE_2D, d.atlasTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontLibrary::kAtlasSize, FontLibrary::kAtlasSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mip levels, and a texture with level 0 alone would then
    // count as incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The storage made above has no defined pixels; revision 0 makes the first SyncAtlas fill all
    // of it.
    d.atlasRevision = 0;
    // An earlier GL error makes this false before the picture texture is tried, because && stops
    // at the first failure.
    ok_ = glGetError() == GL_NO_ERROR && d.pictures.Create();
    if (!ok_) {
        error_ = "GL objects could not be created";
        Log::Line("renderer: " + error_);
    }
}

GlRenderer::~GlRenderer() {
    if (!impl_) return;
    Impl& d = *impl_;
    // The context may already be gone at shutdown; deleting names then is harmless for GL.
    for (auto& [id, g] : d.meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    // Some of these names are 0 if the constructor returned early; GL's delete calls ignore 0.
    const GLuint vaos[3] = {d.quadVao, d.canvasVao, d.skyVao};
    glDeleteVertexArrays(3, vaos);
    const GLuint buffers[4] = {d.quadVbo, d.quadIbo, d.canvasVbo, d.canvasIbo};
    glDeleteBuffers(4, buffers);
    glDeleteTextures(1, &d.atlasTexture);
    d.pictures.Destroy();
    if (d.worldFbo) {
        glDeleteFramebuffers(1, &d.worldFbo);
        const GLuint rbs[2] = {d.worldColor, d.worldDepth};
        glDeleteRenderbuffers(2, rbs);
    }
    for (GLuint p : {d.quad, d.sky}) {
        if (p) glDeleteProgram(p);
    }
    // Stops before kQuadGeneral, whose slot holds the same program as d.quad, deleted just above.
    for (int v = 0; v < kQuadGeneral; ++v) {
        if (d.quadPrograms[v]) glDeleteProgram(d.quadPrograms[v]);
    }
    for (const CanvasProgram& p : d.canvasPrograms) {
        if (p.id) glDeleteProgram(p.id);
    }
    for (int p = 0; p < kPatternCount; ++p) {
        if (d.lits[p].id) glDeleteProgram(d.lits[p].id);
        if (d.instancedLits[p].id) glDeleteProgram(d.instancedLits[p].id);
    }
    if (d.instanceVbo) glDeleteBuffers(1, &d.instanceVbo);
}

// Fixes the rectangle that the following frames draw into, in place of the screen size. Width and
// height are at least 1, so the scale and size computations never see an empty target.
void GlRenderer::SetTarget(int x, int y, int width, int height) {
    impl_->target[0] = x;
    impl_->target[1] = y;
    impl_->target[2] = std::max(1, width);
    impl_->target[3] = std::max(1, height);
    impl_->hasTarget = true;
}

// Draws one frame: clear the window, then for each camera the opaque, sky, overlay and transparent
// passes, then the scaled world onto the target, and last the UI at full size. Without a
// RenderWorld, or when its programs failed to build, the UI still draws. The first frame ends
// before any queued glyph or picture is made.
void GlRenderer::Render(Scene& scene) {
    if (!ok_) return;
    Impl& d = *impl_;
    stats_ = {};
    if (!d.hasTarget) {
        d.target[0] = d.target[1] = 0;
        d.target[2] = Screen::width();
        d.target[3] = Screen::height();
    }
    if (++d.frame % 300 == 0) d.ForgetDeadMeshes();
    d.byKind = programsByKind;
    d.cullParticles = cullParticles;
    auto last = std::chrono::steady_clock::now();
    std::clock_t lastCpu = timePasses ? std::clock() : 0;
    // Closes the time span since the last call and books it to a pass. glFinish waits for the GPU,
    // so the work counts for the pass that issued it; this stalls the frame, hence nothing happens
    // unless timePasses is set. The times add up because several cameras run the same passes.
    auto done = [&](RenderPass pass) {
        if (!timePasses) return;
        glFinish();
        const auto now = std::chrono::steady_clock::now();
        const std::clock_t cpu = std::clock();
        stats_.passMs[static_cast<int>(pass)] +=
            std::chrono::duration<double, std::milli>(now - last).count();
        stats_.passCpuMs[static_cast<int>(pass)] +=
            1000.0 * static_cast<double>(cpu - lastCpu) / CLOCKS_PER_SEC;
        last = now;
        lastCpu = cpu;
    };
    d.ClearWindow(letterboxColor);
    done(RenderPass::Clear);
    stats_.worldScale = 1;
    const RenderWorld* world = scene.GetSystem<RenderWorld>();
    if (world) d.CollectCameras(*world);
    if (d.frame >= 2 || (world && !d.cameras.empty())) d.BuildWorldPrograms(error_);
    if (world && d.worldPrograms) {
        // A full-scale request beats a forced scale, which beats the scaler's own choice; without
        // any of them the world draws at full size.
        const float scale = fullScaleOnce_      ? 1.0f
                            : forcedScale_ > 0  ? forcedScale_
                            : dynamicResolution ? scaler_.scale()
                                                : 1.0f;
        // Without cameras the offscreen buffer would be stretched over the target for nothing, so
        // the scale is 1. If the buffer cannot be made, dynamic resolution is switched off for the
        // following frames too.
        if (!d.BeginWorld(d.cameras.empty() ? 1.0f : scale, letterboxColor)) dynamicResolution = false;
        stats_.worldScale = d.worldScale;
        for (const Camera* cam : d.cameras) {
            const Impl::View v = d.BeginCamera(*cam, world->settings);
            done(RenderPass::Clear);
            d.OpaquePass(*world, v, stats_);
            done(RenderPass::Opaque);
            d.SkyPass(v, stats_);
            done(RenderPass::Sky);
            d.OverlayPass(*world, v, stats_);
            done(RenderPass::Overlay);
            d.TransparentPass(*world, v, stats_);
            done(RenderPass::Transparent);
        }
        // Before the UI, so that text and shapes are drawn at the target's own resolution and not
        // enlarged with the world.
        d.ComposeWorld();
        done(RenderPass::Compose);
    }
    d.UiPass(scene, overlay, programsByKind, clearCanvasBackdrop, stats_);
    done(RenderPass::Ui);
    // Glyphs queued at start-up, a couple of milliseconds' worth a frame (the loading overlay covers them
    // all), and the promised pictures (one a frame, about 6 ms each for the shop's carts), so the screen
    // that shows them has them ready instead of making them all in its first frame. Neither holds up the
    // window's first picture.
    if (d.frame < 2) return;
    if (d.fonts->hasQueued()) d.fonts->BakeQueued(kPrebakeSecondsPerFrame);
    if (PictureAtlas::Main().hasQueued()) PictureAtlas::Main().MakeQueued(kPrebakeSecondsPerFrame);
}

void GlRenderer::ReportFrameTime(double workSeconds) {
    const int fps = Time::targetFrameRate();
    // Reports the work against the time one frame may take: a target rate of 60 allows 1/60 s,
    // about 16.7 ms. A rate of 0 or below gives no budget to compare with, so the scaler hears
    // nothing.
    if (fps > 0) scaler_.Report(workSeconds, 1.0 / fps);
}

void GlRenderer::ForceWorldScale(float scale) {
    // 0 stands for no forced scale, and any value that is not above 0 restores it. Values above 1
    // are cut to 1, so the world is never drawn larger than the target.
    forcedScale_ = scale > 0 ? std::min(scale, 1.0f) : 0;
}

void GlRenderer::RenderFullScale(Scene& scene) {
    // Holds for this one call and overrides a forced scale as well; both settings are untouched
    // afterwards.
    fullScaleOnce_ = true;
    Render(scene);
    fullScaleOnce_ = false;
}

// Copies the target rectangle out of the framebuffer now bound for reading, with the top row
// first. The outputs are resized and overwritten; width and height follow the same choice between
// target and screen as Render.
bool GlRenderer::ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height) const {
    if (!ok_) return false;
    const Impl& d = *impl_;
    const int x = d.hasTarget ? d.target[0] : 0, y = d.hasTarget ? d.target[1] : 0;
    width = d.hasTarget ? d.target[2] : Screen::width();
    height = d.hasTarget ? d.target[3] : Screen::height();
    std::vector<unsigned char> raw(static_cast<std::size_t>(width) * height * 4);
    // Rows are stored without padding, matching the row size computed below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // GL hands over the bottom row first, so the rows are turned around: with a height of 3, row 0
    // goes to 2, row 1 stays and row 2 goes to 0.
    for (int r = 0; r < height; ++r) {
        std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(row * r), row,
                    rgba.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - r)));
    }
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
