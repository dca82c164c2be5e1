// GlRenderer: GPU meshes, the per-camera passes (sky, opaque, overlay, transparent quads) and the UI canvas.
#include "engine/gfx/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/gfx/camera.h"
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
constexpr double kPrebakeSecondsPerFrame = 0.002;

struct QuadVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
    float mode;  // 0 soft dot, 1 plain, 2 glyph, 3 patterned, 4 glyph outline
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    std::weak_ptr<const Mesh> source;
};

struct LitUniforms {
    GLint model, viewProj, normalMatrix, color, offset, scale, pattern, unlit, additive;
    GLint lightDir, lightColor, ambient, skyColor, fogColor, fogRange, fogOn, cameraPos;
};
struct QuadUniforms {
    GLint viewProj, atlas, additive, pattern, offset, fogColor, fogRange, fogOn, cameraPos;
};

// Draw state of a run of transparent quads; consecutive runs with equal state draw in one call.
struct QuadBatch {
    GLint first;
    GLsizei count;
    Blending blending;
    int pattern;
    Vec2 offset;
};

enum class ItemKind { Mesh, Sprite, Label, Emitter };
struct TransparentItem {
    float distance;
    ItemKind kind;
    const void* ptr;
    int order;  // registration order: equal distances keep it (std::sort with a full key never allocates)
};

const Material& DefaultMaterial() {
    static const Material m;
    return m;
}

Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

struct GlRenderer::Impl {
    FontLibrary* fonts = nullptr;
    GLuint lit = 0, quad = 0, sky = 0, canvasProgram = 0;
    LitUniforms litU{};
    QuadUniforms quadU{};
    GLint skyTop = -1, skyHorizon = -1;
    GLint canvasOffset = -1, canvasScale = -1, canvasTarget = -1, canvasAtlas = -1, canvasPictures = -1;
    GLuint quadVao = 0, quadVbo = 0, quadIbo = 0;
    GLuint canvasVao = 0, canvasVbo = 0, canvasIbo = 0;
    GLuint skyVao = 0;
    GLuint atlasTexture = 0;
    std::uint64_t atlasRevision = 0;
    GlPictureTexture pictures;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::size_t quadIndexCapacity = 0;
    int target[4] = {0, 0, 0, 0};
    bool hasTarget = false;
    std::uint64_t frame = 0;

    UIPainter painter;
    CanvasDrawList canvas;
    std::vector<Camera*> cameras;
    std::vector<TransparentItem> transparent;
    std::vector<TransparentItem> opaque;
    std::vector<QuadVertex> quadVertices;
    std::vector<QuadBatch> batches;
    std::vector<GlyphQuad> glyphs;

    explicit Impl(FontLibrary& f) : fonts(&f), painter(f) {}

    GpuMesh& Upload(const MeshPtr& mesh) {
        auto it = meshes.find(mesh->id());
        if (it != meshes.end()) return it->second;
        GpuMesh g;
        g.source = mesh;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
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
        glBindVertexArray(0);
        g.count = static_cast<GLsizei>(mesh->indices().size());
        return meshes.emplace(mesh->id(), g).first->second;
    }

    void ForgetDeadMeshes() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.source.expired()) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    void SyncAtlas() {
        if (atlasRevision == fonts->atlasRevision()) return;
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Only the rows new glyphs went into: a whole atlas is megabytes a frame while glyphs are baked.
        int top = 0, bottom = FontLibrary::kAtlasSize;
        if (atlasRevision == 0 || fonts->AtlasRowsSince(atlasRevision, top, bottom)) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, FontLibrary::kAtlasSize, bottom - top, GL_RED,
                            GL_UNSIGNED_BYTE,
                            fonts->atlas().data() + static_cast<std::size_t>(top) * FontLibrary::kAtlasSize);
        }
        atlasRevision = fonts->atlasRevision();
    }

    static void SetBlending(Blending b, bool depthWrite) {
        if (b == Blending::Opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            if (b == Blending::Additive) {
                glBlendFunc(GL_ONE, GL_ONE);
            } else {
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
        }
        glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    }

    template <class U>
    void SetFog(const U& u, const RenderSettings& s, const Vec3& cameraPos) {
        glUniform4f(u.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b, 1);
        glUniform2f(u.fogRange, s.fogStart, s.fogEnd);
        glUniform1i(u.fogOn, s.fog ? 1 : 0);
        glUniform3f(u.cameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
    }

    void DrawMesh(const MeshRenderer& r, const Material& m, bool overlay, GlFrameStats& stats) {
        GpuMesh& g = Upload(r.mesh);
        const Mat4 model = r.node().localToWorld();
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix4fv(litU.model, 1, GL_FALSE, &model[0][0]);
        glUniformMatrix3fv(litU.normalMatrix, 1, GL_FALSE, &normal[0][0]);
        glUniform4f(litU.color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform2f(litU.offset, m.mainTextureOffset.x, m.mainTextureOffset.y);
        glUniform2f(litU.scale, m.mainTextureScale.x, m.mainTextureScale.y);
        glUniform1i(litU.pattern, static_cast<int>(m.pattern));
        glUniform1i(litU.unlit, m.unlit ? 1 : 0);
        glUniform1i(litU.additive, m.blending == Blending::Additive ? 1 : 0);
        SetBlending(m.blending, !overlay && m.blending == Blending::Opaque);
        // A mirroring scale turns the winding around.
        glFrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }

    void PushQuad(const Vec3& center, const Vec3& right, const Vec3& up, Vec2 uv0, Vec2 uv1, Color c,
                  float mode) {
        // right and up are half extents; uv0 is the bottom-left, uv1 the top-right.
        quadVertices.push_back({center - right - up, uv0, c, mode});
        quadVertices.push_back({center + right - up, {uv1.x, uv0.y}, c, mode});
        quadVertices.push_back({center + right + up, uv1, c, mode});
        quadVertices.push_back({center - right + up, {uv0.x, uv1.y}, c, mode});
    }

    void AddBatch(GLint first, Blending b, int pattern, Vec2 offset) {
        const auto count = static_cast<GLsizei>(quadVertices.size()) - first;
        if (count <= 0) return;
        if (!batches.empty()) {
            QuadBatch& last = batches.back();
            if (last.blending == b && last.pattern == pattern && last.offset == offset &&
                last.first + last.count == first) {
                last.count += count;
                return;
            }
        }
        batches.push_back({first, count, b, pattern, offset});
    }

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
            right = Vec3(w[0]) * half.x;
            up = Vec3(w[1]) * half.y;
        }
        const bool patterned = m && m->pattern != TexturePattern::None;
        PushQuad(n.position(), right, up, {0, 0}, {1, 1}, c, patterned ? 3.0f : s.soft ? 0.0f : 1.0f);
        AddBatch(
            first,
            m ? (m->blending == Blending::Additive ? Blending::Additive : Blending::Alpha) : Blending::Alpha,
            patterned ? static_cast<int>(m->pattern) : 0, patterned ? m->mainTextureOffset : Vec2(0));
    }

    void BuildLabel(const TextLabel3D& t, const Camera& cam) {
        if (t.text.empty()) return;
        const GLint first = static_cast<GLint>(quadVertices.size());
        const Node& n = t.node();
        Mat4 w;
        if (t.billboard) {
            w = glm::translate(Mat4(1.0f), n.position()) * glm::mat4_cast(cam.node().rotation()) *
                glm::scale(Mat4(1.0f), n.lossyScale());
        } else {
            w = n.localToWorld();
        }
        const float size = t.characterSize;
        // Lines stack downward from the first; the block is centred on the node.
        int lineCount = 1;
        for (char ch : t.text) lineCount += ch == '\n';
        const float lineHeight = fonts->LineHeight(size);
        const float ascent = fonts->Ascent(size), descent = fonts->Descent(size);
        float baseline = (static_cast<float>(lineCount) * lineHeight) * 0.5f - ascent -
                         (lineHeight - ascent + descent) * 0.5f;
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 0 && t.outlineColor.a <= 0) continue;
            const Color c = pass == 0 ? t.outlineColor : t.color;
            float y = baseline;
            std::size_t start = 0;
            while (start <= t.text.size()) {
                std::size_t end = t.text.find('\n', start);
                if (end == std::string::npos) end = t.text.size();
                const std::string_view line = std::string_view(t.text).substr(start, end - start);
                glyphs.clear();
                const float width = fonts->LayoutLine(line, size, true, &glyphs);
                const float x0 = t.anchor == TextAnchor::Left     ? 0
                                 : t.anchor == TextAnchor::Center ? -width * 0.5f
                                                                  : -width;
                for (const GlyphQuad& g : glyphs) {
                    const Vec2 mn = g.min + Vec2(x0, y), mx = g.max + Vec2(x0, y);
                    const Vec3 center = Vec3(w * Vec4((mn + mx) * 0.5f, 0, 1));
                    const Vec3 right = Vec3(w * Vec4((mx.x - mn.x) * 0.5f, 0, 0, 0));
                    const Vec3 up = Vec3(w * Vec4(0, (mx.y - mn.y) * 0.5f, 0, 0));
                    PushQuad(center, right, up, {g.uvTopLeft.x, g.uvBottomRight.y},
                             {g.uvBottomRight.x, g.uvTopLeft.y}, c, pass == 0 ? 4.0f : 2.0f);
                }
                y -= lineHeight;
                start = end + 1;
            }
        }
        AddBatch(first, Blending::Alpha, 0, Vec2(0));
    }

    void BuildEmitter(const ParticleEmitter& e, const Camera& cam, GlFrameStats& stats) {
        if (e.particleCount() == 0) return;
        const GLint first = static_cast<GLint>(quadVertices.size());
        const Material* m = e.material.get();
        const Color tint = m ? m->color : Color::White();
        const Blending blend =
            m ? (m->blending == Blending::Opaque ? Blending::Alpha : m->blending) : Blending::Additive;
        const Vec3 camRight = cam.node().right(), camUp = cam.node().up();
        const bool local = e.space == SimulationSpace::Local;
        const Mat4 w = local ? e.node().localToWorld() : Mat4(1.0f);
        for (const Particle& p : e.particles()) {
            const float half = e.SizeOf(p) * 0.5f;
            if (half <= 0) continue;
            const Vec3 pos = local ? Vec3(w * Vec4(p.position, 1)) : p.position;
            const float cs = std::cos(p.spin), sn = std::sin(p.spin);
            const Vec3 right = (camRight * cs + camUp * sn) * half;
            const Vec3 up = (camUp * cs - camRight * sn) * half;
            PushQuad(pos, right, up, {0, 0}, {1, 1}, Mul(e.ColorOf(p), tint), 0.0f);
        }
        stats.particles += e.particleCount();
        AddBatch(first, blend, 0, Vec2(0));
    }

    void EnsureQuadIndices(std::size_t quads) {
        if (quads <= quadIndexCapacity) return;
        std::size_t cap = std::max<std::size_t>(1024, quadIndexCapacity * 2);
        while (cap < quads) cap *= 2;
        std::vector<std::uint32_t> idx(cap * 6);
        for (std::size_t q = 0; q < cap; ++q) {
            const auto b = static_cast<std::uint32_t>(q * 4);
            const std::uint32_t six[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(six, six + 6, idx.begin() + static_cast<std::ptrdiff_t>(q * 6));
        }
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)),
                     idx.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        quadIndexCapacity = cap;
    }
};

GlRenderer::GlRenderer() : GlRenderer(FontLibrary::Shared()) {}

GlRenderer::GlRenderer(FontLibrary& fonts) : impl_(std::make_unique<Impl>(fonts)) {
    Impl& d = *impl_;
    std::string err;
    d.lit = gl::BuildProgram(gl::kLitVertex, gl::kLitFragment, &err);
    if (d.lit) d.quad = gl::BuildProgram(gl::kQuadVertex, gl::kQuadFragment, &err);
    if (d.quad) d.sky = gl::BuildProgram(gl::kSkyVertex, gl::kSkyFragment, &err);
    if (d.sky) d.canvasProgram = gl::BuildProgram(gl::kCanvasVertex, gl::kCanvasFragment, &err);
    if (!d.canvasProgram) {
        error_ = "shaders did not build: " + err;
        Log::Line("renderer: " + error_);
        return;
    }
    auto L = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    d.litU = {L(d.lit, "uModel"),    L(d.lit, "uViewProj"), L(d.lit, "uNormalMatrix"), L(d.lit, "uColor"),
              L(d.lit, "uOffset"),   L(d.lit, "uScale"),    L(d.lit, "uPattern"),      L(d.lit, "uUnlit"),
              L(d.lit, "uAdditive"), L(d.lit, "uLightDir"), L(d.lit, "uLightColor"),   L(d.lit, "uAmbient"),
              L(d.lit, "uSkyColor"), L(d.lit, "uFogColor"), L(d.lit, "uFogRange"),     L(d.lit, "uFogOn"),
              L(d.lit, "uCameraPos")};
    d.quadU = {L(d.quad, "uViewProj"), L(d.quad, "uAtlas"),  L(d.quad, "uAdditive"),
               L(d.quad, "uPattern"),  L(d.quad, "uOffset"), L(d.quad, "uFogColor"),
               L(d.quad, "uFogRange"), L(d.quad, "uFogOn"),  L(d.quad, "uCameraPos")};
    d.skyTop = L(d.sky, "uTop");
    d.skyHorizon = L(d.sky, "uHorizon");
    d.canvasOffset = L(d.canvasProgram, "uOffset");
    d.canvasScale = L(d.canvasProgram, "uScale");
    d.canvasTarget = L(d.canvasProgram, "uTarget");
    d.canvasAtlas = L(d.canvasProgram, "uAtlas");
    d.canvasPictures = L(d.canvasProgram, "uPictures");

    glGenVertexArrays(1, &d.skyVao);
    std::string ascii;
    for (char ch = 32; ch < 127; ++ch) ascii.push_back(ch);
    fonts.QueuePrebake(ascii, false);
    fonts.QueuePrebake(ascii, true);

    glGenVertexArrays(1, &d.quadVao);
    glGenBuffers(1, &d.quadVbo);
    glGenBuffers(1, &d.quadIbo);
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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.canvasIbo);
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    d.atlasRevision = 0;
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
    const GLuint vaos[3] = {d.quadVao, d.canvasVao, d.skyVao};
    glDeleteVertexArrays(3, vaos);
    const GLuint buffers[4] = {d.quadVbo, d.quadIbo, d.canvasVbo, d.canvasIbo};
    glDeleteBuffers(4, buffers);
    glDeleteTextures(1, &d.atlasTexture);
    d.pictures.Destroy();
    for (GLuint p : {d.lit, d.quad, d.sky, d.canvasProgram}) {
        if (p) glDeleteProgram(p);
    }
}

void GlRenderer::SetTarget(int x, int y, int width, int height) {
    impl_->target[0] = x;
    impl_->target[1] = y;
    impl_->target[2] = std::max(1, width);
    impl_->target[3] = std::max(1, height);
    impl_->hasTarget = true;
}

void GlRenderer::Render(Scene& scene) {
    if (!ok_) return;
    Impl& d = *impl_;
    stats_ = {};
    if (!d.hasTarget) {
        d.target[0] = d.target[1] = 0;
        d.target[2] = Screen::width();
        d.target[3] = Screen::height();
    }
    const int tx = d.target[0], ty = d.target[1], tw = d.target[2], th = d.target[3];
    if (++d.frame % 300 == 0) d.ForgetDeadMeshes();

    glDisable(GL_SCISSOR_TEST);
    glClearColor(letterboxColor.r, letterboxColor.g, letterboxColor.b, 1);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    RenderWorld* world = scene.GetSystem<RenderWorld>();
    if (world) {
        const RenderSettings& s = world->settings;
        d.cameras.clear();
        for (Camera* c : world->cameras()) {
            if (c->isActiveAndEnabled()) d.cameras.push_back(c);
        }
        // Insertion sort: a handful of cameras, stable, and no temporary buffer.
        for (std::size_t i = 1; i < d.cameras.size(); ++i) {
            for (std::size_t j = i; j > 0 && d.cameras[j]->depth < d.cameras[j - 1]->depth; --j) {
                std::swap(d.cameras[j], d.cameras[j - 1]);
            }
        }
        for (Camera* cam : d.cameras) {
            const Vec4 pr = cam->pixelRect();
            const int vx = tx + static_cast<int>(pr.x), vy = ty + static_cast<int>(pr.y);
            const int vw = std::max(1, static_cast<int>(pr.z)), vh = std::max(1, static_cast<int>(pr.w));
            glViewport(vx, vy, vw, vh);
            glEnable(GL_SCISSOR_TEST);
            glScissor(vx, vy, vw, vh);
            glDepthMask(GL_TRUE);
            if (cam->clear == CameraClear::SolidColor) {
                glClearColor(cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            } else {
                glClear(GL_DEPTH_BUFFER_BIT);
            }
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);

            const Mat4 viewProj = cam->projectionMatrix() * cam->viewMatrix();
            const Vec3 camPos = cam->node().position();
            const std::uint32_t mask = cam->cullingMask;

            // Opaque surfaces, then the overlay pass of every further material.
            glUseProgram(d.lit);
            glUniformMatrix4fv(d.litU.viewProj, 1, GL_FALSE, &viewProj[0][0]);
            const Vec3 ld =
                glm::length(s.lightDirection) > 0 ? glm::normalize(s.lightDirection) : Vec3(0, -1, 0);
            glUniform3f(d.litU.lightDir, ld.x, ld.y, ld.z);
            glUniform3f(d.litU.lightColor, s.lightColor.r * s.lightIntensity,
                        s.lightColor.g * s.lightIntensity, s.lightColor.b * s.lightIntensity);
            glUniform3f(d.litU.ambient, s.ambientColor.r, s.ambientColor.g, s.ambientColor.b);
            glUniform3f(d.litU.skyColor, s.skyTopColor.r, s.skyTopColor.g, s.skyTopColor.b);
            d.SetFog(d.litU, s, camPos);
            d.transparent.clear();
            d.opaque.clear();
            int order = 0;
            for (MeshRenderer* r : world->meshRenderers()) {
                if (!r->mesh || !r->isDrawn() || !(r->layerBit() & mask)) continue;
                const Material& m =
                    r->materials.empty() || !r->materials[0] ? DefaultMaterial() : *r->materials[0];
                const float dist = glm::distance(camPos, r->node().position());
                (m.blending != Blending::Opaque ? d.transparent : d.opaque)
                    .push_back({dist, ItemKind::Mesh, r, order++});
            }
            // Near to far, so that hidden fragments fail the depth test before shading.
            std::sort(d.opaque.begin(), d.opaque.end(),
                      [](const TransparentItem& a, const TransparentItem& b) {
                          return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
                      });
            for (const TransparentItem& it : d.opaque) {
                const auto* r = static_cast<const MeshRenderer*>(it.ptr);
                d.DrawMesh(*r,
                           r->materials.empty() || !r->materials[0] ? DefaultMaterial() : *r->materials[0],
                           false, stats_);
                ++stats_.meshes;
            }
            // The sky fills only what no surface covered: drawn at the far plane behind the depth test.
            if (cam->clear == CameraClear::Sky) {
                glDisable(GL_BLEND);
                glDisable(GL_CULL_FACE);
                glDepthMask(GL_FALSE);
                glUseProgram(d.sky);
                glUniform3f(d.skyTop, s.skyTopColor.r, s.skyTopColor.g, s.skyTopColor.b);
                glUniform3f(d.skyHorizon, s.skyHorizonColor.r, s.skyHorizonColor.g, s.skyHorizonColor.b);
                glBindVertexArray(d.skyVao);
                glDrawArrays(GL_TRIANGLES, 0, 3);
                ++stats_.drawCalls;
                glEnable(GL_CULL_FACE);
                glUseProgram(d.lit);
            }
            for (MeshRenderer* r : world->meshRenderers()) {
                if (!r->mesh || r->materials.size() < 2 || !r->isDrawn() || !(r->layerBit() & mask)) continue;
                for (std::size_t i = 1; i < r->materials.size(); ++i) {
                    if (r->materials[i] && r->materials[i]->color.a > 0)
                        d.DrawMesh(*r, *r->materials[i], true, stats_);
                }
            }

            // Transparent things, far to near.
            for (SpriteRenderer* sp : world->sprites()) {
                if (sp->isDrawn() && (sp->layerBit() & mask) && sp->color.a > 0) {
                    d.transparent.push_back(
                        {glm::distance(camPos, sp->node().position()), ItemKind::Sprite, sp, order++});
                }
            }
            for (TextLabel3D* t : world->labels()) {
                if (t->isDrawn() && (t->layerBit() & mask)) {
                    d.transparent.push_back(
                        {glm::distance(camPos, t->node().position()), ItemKind::Label, t, order++});
                }
            }
            for (ParticleEmitter* e : world->emitters()) {
                if (e->isDrawn() && (e->layerBit() & mask) && e->particleCount() > 0) {
                    d.transparent.push_back(
                        {glm::distance(camPos, e->node().position()), ItemKind::Emitter, e, order++});
                }
            }
            std::sort(d.transparent.begin(), d.transparent.end(),
                      [](const TransparentItem& a, const TransparentItem& b) {
                          return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
                      });
            // Quads of every item go into one buffer; meshes among them draw in their place.
            d.quadVertices.clear();
            d.batches.clear();
            for (const TransparentItem& it : d.transparent) {
                switch (it.kind) {
                    case ItemKind::Sprite:
                        d.BuildSprite(*static_cast<const SpriteRenderer*>(it.ptr), *cam);
                        break;
                    case ItemKind::Label:
                        d.BuildLabel(*static_cast<const TextLabel3D*>(it.ptr), *cam);
                        break;
                    case ItemKind::Emitter:
                        d.BuildEmitter(*static_cast<const ParticleEmitter*>(it.ptr), *cam, stats_);
                        break;
                    case ItemKind::Mesh:
                        // A mesh breaks the quad runs so that it draws between them.
                        d.batches.push_back(
                            {static_cast<GLint>(d.quadVertices.size()), 0, Blending::Opaque, -1, Vec2(0)});
                        break;
                }
            }
            d.SyncAtlas();
            if (!d.quadVertices.empty()) {
                d.EnsureQuadIndices(d.quadVertices.size() / 4);
                glBindBuffer(GL_ARRAY_BUFFER, d.quadVbo);
                glBufferData(GL_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(d.quadVertices.size() * sizeof(QuadVertex)),
                             d.quadVertices.data(), GL_STREAM_DRAW);
            }
            glDisable(GL_CULL_FACE);
            // Walk the batches; each mesh marker (pattern -1) draws the next transparent mesh in order.
            std::size_t meshIndex = 0;
            for (const QuadBatch& b : d.batches) {
                if (b.pattern == -1) {
                    while (meshIndex < d.transparent.size() &&
                           d.transparent[meshIndex].kind != ItemKind::Mesh)
                        ++meshIndex;
                    if (meshIndex < d.transparent.size()) {
                        const auto* r = static_cast<const MeshRenderer*>(d.transparent[meshIndex].ptr);
                        glUseProgram(d.lit);
                        glEnable(GL_CULL_FACE);
                        d.DrawMesh(*r, *r->materials[0], false, stats_);
                        glDisable(GL_CULL_FACE);
                        for (std::size_t i = 1; i < r->materials.size(); ++i) {
                            if (r->materials[i]) d.DrawMesh(*r, *r->materials[i], true, stats_);
                        }
                        ++meshIndex;
                    }
                    continue;
                }
                glUseProgram(d.quad);
                glUniformMatrix4fv(d.quadU.viewProj, 1, GL_FALSE, &viewProj[0][0]);
                d.SetFog(d.quadU, s, camPos);
                glUniform1i(d.quadU.atlas, 0);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, d.atlasTexture);
                glUniform1i(d.quadU.additive, b.blending == Blending::Additive ? 1 : 0);
                glUniform1i(d.quadU.pattern, b.pattern);
                glUniform2f(d.quadU.offset, b.offset.x, b.offset.y);
                Impl::SetBlending(b.blending, false);
                glBindVertexArray(d.quadVao);
                glDrawElements(GL_TRIANGLES, b.count / 4 * 6, GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<std::size_t>(b.first / 4 * 6) *
                                                       sizeof(std::uint32_t)));
                ++stats_.drawCalls;
            }
            glDepthMask(GL_TRUE);
        }
    }

    // The UI canvas over everything, letterboxed inside the target like the canvas maps pointers.
    glDisable(GL_SCISSOR_TEST);
    glViewport(tx, ty, tw, th);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    d.canvas.Clear();
    if (const UICanvas* ui = scene.GetSystem<UICanvas>()) d.painter.Paint(scene, *ui, d.canvas);
    if (overlay) overlay(d.canvas, *d.fonts);
    d.SyncAtlas();
    stats_.canvasVertices = static_cast<int>(d.canvas.vertices().size());
    if (!d.canvas.indices().empty()) {
        const float scale = std::min(static_cast<float>(tw) / UICanvas::kReferenceWidth,
                                     static_cast<float>(th) / UICanvas::kReferenceHeight);
        const Vec2 offset = (Vec2(static_cast<float>(tw), static_cast<float>(th)) -
                             Vec2(UICanvas::kReferenceWidth, UICanvas::kReferenceHeight) * scale) *
                            0.5f;
        glUseProgram(d.canvasProgram);
        glUniform2f(d.canvasOffset, offset.x, offset.y);
        glUniform1f(d.canvasScale, scale);
        glUniform2f(d.canvasTarget, static_cast<float>(tw), static_cast<float>(th));
        glUniform1i(d.canvasAtlas, 0);
        glUniform1i(d.canvasPictures, 1);
        d.pictures.Bind(PictureAtlas::Main(), 1);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, d.atlasTexture);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(d.canvasVao);
        glBindBuffer(GL_ARRAY_BUFFER, d.canvasVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(d.canvas.vertices().size() * sizeof(CanvasVertex)),
                     d.canvas.vertices().data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.canvasIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(d.canvas.indices().size() * sizeof(std::uint32_t)),
                     d.canvas.indices().data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.canvas.indices().size()), GL_UNSIGNED_INT,
                       nullptr);
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    // Glyphs queued at start-up, a couple of milliseconds' worth a frame (the loading overlay covers them
    // all).
    if (d.fonts->hasQueued()) d.fonts->BakeQueued(kPrebakeSecondsPerFrame);
    // And the promised pictures (one a frame, about 6 ms each for the shop's carts), so the screen that
    // shows them has them ready instead of making them all in its first frame.
    if (PictureAtlas::Main().hasQueued()) PictureAtlas::Main().MakeQueued(kPrebakeSecondsPerFrame);
}

bool GlRenderer::ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height) const {
    if (!ok_) return false;
    const Impl& d = *impl_;
    const int x = d.hasTarget ? d.target[0] : 0, y = d.hasTarget ? d.target[1] : 0;
    width = d.hasTarget ? d.target[2] : Screen::width();
    height = d.hasTarget ? d.target[3] : Screen::height();
    std::vector<unsigned char> raw(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int r = 0; r < height; ++r) {
        std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(row * r), row,
                    rgba.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - r)));
    }
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
