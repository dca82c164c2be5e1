// Shader compilation and the GLSL of the lit surfaces, the camera-facing quads, the sky and the UI canvas.
#include "engine/gfx/gl_shader.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/gfx/gl_program_cache.h"

namespace engine::gl {

#ifdef __EMSCRIPTEN__
// WebGL 2: GLSL ES 3.00, which has no default float precision in fragment shaders.
const char* const kVersionHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
const char* const kVersionHeader = "#version 330 core\n";
#endif

namespace {

unsigned int Compile(GLenum type, const char* prefix, const char* source, std::string* error) {
    const GLuint s = glCreateShader(type);
    const char* parts[] = {kVersionHeader, prefix ? prefix : "", source};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned int BuildProgram(const char* vertexSource, const char* fragmentSource, std::string* error,
                          const char* vertexPrefix, const char* fragmentPrefix) {
    // A program linked before (by an earlier start) comes from the driver's binary: compiling the UI's
    // program is most of what a software rasteriser spends before the first picture.
    std::string key;
    if (!ProgramCache::Folder().empty()) {
        key = ProgramCache::KeyFor(
            std::string(kVersionHeader) + (vertexPrefix ? vertexPrefix : "") + vertexSource,
            std::string(kVersionHeader) + (fragmentPrefix ? fragmentPrefix : "") + fragmentSource);
        if (const unsigned int kept = ProgramCache::Load(key)) return kept;
    }
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexPrefix, vertexSource, error);
    if (!vs) return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentPrefix, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
#ifndef __EMSCRIPTEN__
    if (!key.empty()) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        if (error) *error = std::string("link: ") + log.data();
        glDeleteProgram(p);
        return 0;
    }
    if (!key.empty()) ProgramCache::Store(key, p);
    return p;
}

// Shared by the lit and quad shaders: value noise and the procedural patterns.
#define TRUNDLO_GLSL_COMMON                                                                                  \
    "float hash(vec2 p) { p = fract(p * vec2(123.34, 456.21)); p += dot(p, p + 45.32);"                      \
    "  return fract(p.x * p.y); }\n"                                                                         \
    "float noise(vec2 p) { vec2 i = floor(p); vec2 f = fract(p); f = f * f * (3.0 - 2.0 * f);"               \
    "  return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), " \
    "f.x), f.y); }\n"                                                                                        \
    "vec4 pattern(int kind, vec2 uv) {\n"                                                                    \
    "  if (kind == 1) {\n" /* stripes: soft diagonal bands, mostly in the alpha */                           \
    "    float bands = (uv.x + uv.y) * 3.0;\n"                                                               \
    "    float s = smoothstep(0.25, 0.85, 0.5 + 0.5 * sin(bands * 6.28318));\n"                              \
    "    // bands a few pixels apart beat against the pixel grid (moire): fade them into their mean\n"       \
    "    s = mix(0.46, s, 1.0 - smoothstep(0.12, 0.35, fwidth(bands)));\n"                                   \
    "    return vec4(vec3(0.75 + 0.25 * s), 0.15 + 0.85 * s);\n"                                             \
    "  } else if (kind == 2) {\n" /* noise: a worn, grainy surface */                                        \
    "    float n = noise(uv * 8.0) * 0.6 + noise(uv * 23.0) * 0.4;\n"                                        \
    "    return vec4(vec3(0.82 + 0.3 * n), 1.0);\n"                                                          \
    "  } else if (kind == 3) {\n" /* flame: hot core, licking tongues scrolling with the offset */           \
    "    float n = noise(vec2(uv.x * 4.0, uv.y * 3.0)) * 0.65 + noise(vec2(uv.x * 9.0, uv.y * 7.0)) * "      \
    "0.35;\n"                                                                                                \
    "    float base = 1.0 - abs(vUv.x - 0.5) * 1.6;\n"                                                       \
    "    float heat = clamp(base * (0.55 + 0.75 * n) - vUv.y * 0.55, 0.0, 1.0);\n"                           \
    "    vec3 col = mix(vec3(0.9, 0.15, 0.02), vec3(1.0, 0.65, 0.1), smoothstep(0.1, 0.5, heat));\n"         \
    "    col = mix(col, vec3(1.0, 0.97, 0.85), smoothstep(0.55, 0.9, heat));\n"                              \
    "    return vec4(col, smoothstep(0.02, 0.35, heat));\n"                                                  \
    "  }\n"                                                                                                  \
    "  return vec4(1.0);\n"                                                                                  \
    "}\n"

// fogAt takes the distance to the eye, so a shader that has the eye vector already does not work it out
// twice (|a - b| is |b - a| to the bit).
#define TRUNDLO_GLSL_FOG                                                                             \
    "uniform vec4 uFogColor; uniform vec2 uFogRange; uniform int uFogOn; uniform vec3 uCameraPos;\n" \
    "float fogAt(float d) {\n"                                                                       \
    "  if (uFogOn == 0) return 0.0;\n"                                                               \
    "  float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);\n"      \
    "  return f * f * (3.0 - 2.0 * f);\n"                                                            \
    "}\n"                                                                                            \
    "float fogFactor(vec3 world) { return fogAt(distance(world, uCameraPos)); }\n"

const char* const kLitVertex =
    "layout(location = 0) in vec3 aPos;\n"
    "layout(location = 1) in vec3 aNormal;\n"
    "layout(location = 2) in vec2 aUv;\n"
    "layout(location = 3) in vec4 aTint;\n"
    "#ifdef INSTANCED\n"  // repeated pieces: one draw for many, each with its own matrices
    "layout(location = 4) in mat4 aModel;\n"
    "layout(location = 8) in mat3 aNormalMatrix;\n"
    "#define uModel aModel\n"
    "#define uNormalMatrix aNormalMatrix\n"
    "#else\n"
    "uniform mat4 uModel; uniform mat3 uNormalMatrix;\n"
    "#endif\n"
    "uniform mat4 uViewProj;\n"
    // The overlay pass draws depth-equal over what the instanced program drew: the same position both ways.
    "invariant gl_Position;\n"
    "out vec3 vWorld; out vec3 vNormal; out vec2 vUv; out vec4 vTint;\n"
    "void main() {\n"
    "  vec4 w = uModel * vec4(aPos, 1.0);\n"
    "  vWorld = w.xyz; vNormal = uNormalMatrix * aNormal; vUv = aUv; vTint = aTint;\n"
    "  gl_Position = uViewProj * w;\n"
    "}\n";

const char* const kLitFragment =
    "in vec3 vWorld; in vec3 vNormal; in vec2 vUv; in vec4 vTint;\n"
    "uniform vec4 uColor; uniform vec2 uOffset; uniform vec2 uScale; uniform int uPattern; uniform int "
    "uUnlit;\n"
    "uniform int uAdditive;\n"
    "uniform vec3 uLightDir; uniform vec3 uLightColor; uniform vec3 uAmbient; uniform vec3 uSkyColor;\n"
    "out vec4 fragColor;\n" TRUNDLO_GLSL_COMMON TRUNDLO_GLSL_FOG
    "#ifndef PATTERN\n"  // the renderer compiles one program per pattern, the kind fixed
    "#define PATTERN uPattern\n"
    "#endif\n"
    // The opaque groups' programs are built with ADDITIVE false: a software rasteriser would otherwise
    // work out the additive colour for every pixel and throw it away.
    "#ifndef ADDITIVE\n"
    "#define ADDITIVE (uAdditive == 1)\n"
    "#endif\n"
    "void main() {\n"
    "  vec4 base = uColor * vTint * pattern(PATTERN, vUv * uScale + uOffset);\n"
    "  base.a = clamp(base.a, 0.0, 1.0);\n"
    "  vec3 n = normalize(vNormal);\n"
    "  vec3 toEye = uCameraPos - vWorld;\n"
    "  vec3 v = normalize(toEye);\n"
    "  vec3 c = base.rgb;\n"
    "  if (uUnlit == 0) {\n"
    "    float ndl = max(dot(n, -uLightDir), 0.0);\n"
    "    vec3 ambient = uAmbient * mix(vec3(0.75, 0.72, 0.68), uSkyColor * 1.15, n.y * 0.5 + 0.5);\n"
    "    float r1 = 1.0 - max(dot(n, v), 0.0);\n"  // powers by multiplying: far cheaper than pow() in
                                                   // software
    "    float rim = r1 * r1 * r1 * 0.18;\n"
    "    vec3 h = normalize(v - uLightDir);\n"
    "    float s1 = max(dot(n, h), 0.0); float s2 = s1 * s1; float s4 = s2 * s2; float s8 = s4 * s4;\n"
    "    float shine = s8 * s8 * s8 * s8 * 0.12;\n"
    "    c = base.rgb * (ambient + uLightColor * ndl) + (rim + shine) * uLightColor;\n"
    "  }\n"
    "  float f = fogAt(length(toEye));\n"
    "  if (ADDITIVE) { fragColor = vec4(c * base.a * (1.0 - f), 1.0); return; }\n"
    "  fragColor = vec4(mix(c, uFogColor.rgb, f), base.a);\n"
    "}\n";

const char* const kQuadVertex =
    "layout(location = 0) in vec3 aPos;\n"
    "layout(location = 1) in vec2 aUv;\n"
    "layout(location = 2) in vec4 aColor;\n"
    "layout(location = 3) in float aMode;\n"
    "uniform mat4 uViewProj;\n"
    "out vec3 vWorld; out vec2 vUv; out vec4 vColor; flat out int vMode;\n"
    "void main() { vWorld = aPos; vUv = aUv; vColor = aColor; vMode = int(aMode + 0.5);\n"
    "  gl_Position = uViewProj * vec4(aPos, 1.0); }\n";

const char* const kQuadFragment =
    "in vec3 vWorld; in vec2 vUv; in vec4 vColor; flat in int vMode;\n"
    "uniform sampler2D uAtlas; uniform int uAdditive; uniform int uPattern; uniform vec2 uOffset;\n"
    "out vec4 fragColor;\n" TRUNDLO_GLSL_COMMON TRUNDLO_GLSL_FOG
    // One program per mode (MODE) and pattern (PATTERN): a software rasteriser runs every branch for every
    // pixel, so a particle would otherwise pay for the glyph lookups and the patterns.
    "#ifndef PATTERN\n"
    "#define PATTERN uPattern\n"
    "#endif\n"
    "void main() {\n"
    "#ifdef MODE\n"
    "  const int mode = MODE;\n"
    "#else\n"
    "  int mode = vMode;\n"
    "#endif\n"
    "  vec4 c = vColor;\n"
    "  if (mode == 0) {\n"  // soft round particle
    "    float r = length(vUv * 2.0 - 1.0);\n"
    "    c.a *= clamp(1.0 - r, 0.0, 1.0) * (1.0 - smoothstep(0.6, 1.0, r)) * 1.6;\n"
    "  } else if (mode == 2) {\n"  // distance-field glyph
    "    float d = texture(uAtlas, vUv).r;\n"
    "    float w = clamp(fwidth(d) * 0.75, 0.01, 0.25);\n"
    "    c.a *= smoothstep(0.5 - w, 0.5 + w, d);\n"
    "  } else if (mode == 4) {\n"  // the outline under a glyph: the same distance field, wider
    "    float d = texture(uAtlas, vUv).r;\n"
    "    float w = clamp(fwidth(d) * 0.75, 0.01, 0.25);\n"
    "    c.a *= smoothstep(0.3 - w, 0.3 + w, d);\n"
    "  } else if (mode == 3) {\n"  // patterned sprite
    "    c *= pattern(PATTERN, vUv + uOffset);\n"
    "  }\n"
    "  c.a = clamp(c.a, 0.0, 1.0);\n"
    "  if (c.a <= 0.002) discard;\n"
    "  float f = fogFactor(vWorld);\n"
    "  if (uAdditive == 1) { fragColor = vec4(c.rgb * c.a * (1.0 - f), 1.0); return; }\n"
    "  fragColor = vec4(mix(c.rgb, uFogColor.rgb, f), c.a);\n"
    "}\n";

const char* const kSkyVertex =
    "out float vHeight;\n"
    "void main() {\n"
    "  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;\n"
    "  vHeight = p.y * 0.5 + 0.5;\n"
    "  gl_Position = vec4(p, 0.99999, 1.0);\n"
    "}\n";

const char* const kSkyFragment =
    "in float vHeight; uniform vec3 uTop; uniform vec3 uHorizon; out vec4 fragColor;\n"
    "void main() { float t = smoothstep(0.0, 1.0, clamp(vHeight * 1.3 - 0.15, 0.0, 1.0));\n"
    "  fragColor = vec4(mix(uHorizon, uTop, t), 1.0); }\n";

const char* const kCanvasVertex =
    "layout(location = 0) in vec2 aPos;\n"
    "layout(location = 1) in vec2 aUv;\n"
    "layout(location = 2) in vec2 aLocal;\n"
    "layout(location = 3) in vec4 aColor;\n"
    "layout(location = 4) in vec4 aShape;\n"
    "layout(location = 5) in vec4 aFill;\n"
    "uniform vec2 uOffset; uniform float uScale; uniform vec2 uTarget;\n"
    "out vec2 vUv; out vec2 vLocal; out vec4 vColor; flat out vec4 vShape; flat out vec4 vFill;\n"
    "void main() {\n"
    "  vUv = aUv; vLocal = aLocal; vColor = aColor; vShape = aShape; vFill = aFill;\n"
    "  vec2 px = uOffset + aPos * uScale;\n"
    "  gl_Position = vec4(px / uTarget * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

const char* const kCanvasFragment =
    "in vec2 vUv; in vec2 vLocal; in vec4 vColor; flat in vec4 vShape; flat in vec4 vFill;\n"
    "uniform sampler2D uAtlas; uniform sampler2D uPictures; out vec4 fragColor;\n"
    "float boxDistance(vec2 p, vec2 b, float r) {\n"
    "  vec2 q = abs(p) - b + r;\n"
    "  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;\n"
    "}\n"
    "float triangleDistance(vec2 p, vec2 p0, vec2 p1, vec2 p2) {\n"
    "  vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;\n"
    "  vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;\n"
    "  vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);\n"
    "  vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);\n"
    "  vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);\n"
    "  float s = sign(e0.x * e2.y - e0.y * e2.x);\n"
    "  vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),\n"
    "                   vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),\n"
    "               vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));\n"
    "  return -sqrt(d.x) * sign(d.y);\n"
    "}\n"
    // The renderer compiles one program per kind of shape (KIND), and for boxes and triangles without a
    // ring or a fill cut (PLAIN): a software rasteriser runs every branch for every pixel whatever the
    // kind, so a panel would otherwise pay for the glyph and picture lookups and the radial fill's atan.
    "void main() {\n"
    "#ifdef KIND\n"
    "  const int kind = KIND;\n"
    "#else\n"
    "  int kind = int(vShape.x + 0.5);\n"
    "#endif\n"
    "  vec4 c = vColor;\n"
    "  if (kind == 1) {\n"
    "    float d = texture(uAtlas, vUv).r;\n"
    "    float w = clamp(fwidth(d) * 0.75, 0.01, 0.25);\n"
    "    c.a *= smoothstep(0.5 - w, 0.5 + w, d);\n"
    "  } else if (kind == 4) {\n" /* pictures are premultiplied; the blend wants straight alpha */
    "    vec4 t = texture(uPictures, vUv);\n"
    "    c *= vec4(t.rgb / max(t.a, 0.0001), t.a);\n"
    "  } else if (kind == 0 || kind == 2) {\n"
    "    vec2 half_ = vShape.yz; float r = vShape.w;\n"
    "    float d;\n"
    "    if (kind == 0) d = boxDistance(vLocal, half_, r);\n"
    "    else d = triangleDistance(vLocal, vec2(-half_.x + r, -half_.y + r * 1.8), vec2(-half_.x + r, "
    "half_.y - r * 1.8),\n"
    "                              vec2(half_.x - r * 1.5, 0.0)) - r;\n"
    "#ifndef PLAIN\n"
    "    if (vFill.w > 0.0) d = abs(d + vFill.w * 0.5) - vFill.w * 0.5;\n"
    "#endif\n"
    "    float aa = max(fwidth(d), 0.0001);\n"
    "    c.a *= clamp(0.5 - d / aa, 0.0, 1.0);\n"
    "#ifndef PLAIN\n"
    "    int method = int(vFill.x + 0.5);\n"
    "    vec2 uv01 = vLocal / max(half_ * 2.0, vec2(0.0001)) + 0.5;\n"
    "    if (method == 1 && uv01.x > vFill.y) discard;\n"
    "    if (method == 2 && uv01.y > vFill.y) discard;\n"
    "    if (method == 3) {\n"
    "      float a = atan(vLocal.x, vLocal.y) - vFill.z;\n"
    "      a = mod(a, 6.2831853);\n"
    "      if (a > vFill.y * 6.2831853) discard;\n"
    "    }\n"
    "#endif\n"
    "  }\n"
    "  if (c.a <= 0.002) discard;\n"
    "  fragColor = c;\n"
    "}\n";

}  // namespace engine::gl
