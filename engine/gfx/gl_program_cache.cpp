// ProgramCache: one file per program, "<hash>.glprog": a header (magic, the driver's binary format, a
// second hash of the key, a hash and the length of the binary) and the driver's binary. Written to a
// temporary name and renamed, so a reader never meets half a file.
#include "engine/gfx/gl_program_cache.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace engine::gl {
namespace {

std::filesystem::path& FolderSetting() {
    static std::filesystem::path folder;
    return folder;
}

[[maybe_unused]] constexpr char kMagic[4] = {'T', 'G', 'P', '1'};
// Far more than any program of the game; a larger length is a damaged file.
[[maybe_unused]] constexpr std::uint32_t kMaxBinary = 16u << 20;

struct Header {
    char magic[4];
    std::uint32_t format;
    std::uint64_t check;
    std::uint64_t payload;  // a hash of the binary: a damaged one never reaches the driver
    std::uint32_t length;
    std::uint32_t reserved;
};

std::uint64_t Fnv1a(std::string_view text, std::uint64_t basis) {
    std::uint64_t h = basis;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

std::uint64_t NameHash(std::string_view key) {
    return Fnv1a(key, 0xcbf29ce484222325ull);
}

// A second, independent hash kept inside the file: two keys that share a file name are told apart.
[[maybe_unused]] std::uint64_t CheckHash(std::string_view key) {
    return Fnv1a(key, 0x84222325cbf29ce4ull) ^ key.size();
}

[[maybe_unused]] std::uint64_t PayloadHash(const char* data, std::size_t size) {
    return Fnv1a(std::string_view(data, size), 0xcbf29ce484222325ull);
}

std::string DriverString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

void ProgramCache::SetFolder(std::filesystem::path folder) {
    FolderSetting() = std::move(folder);
}

const std::filesystem::path& ProgramCache::Folder() {
    return FolderSetting();
}

std::string ProgramCache::KeyFor(std::string_view vertexSource, std::string_view fragmentSource) {
    std::string key;
    for (const GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
        key += DriverString(name);
        key += '\n';
    }
    // Lengths first, so that no two pairs of sources make the same text.
    key += std::to_string(vertexSource.size()) + ' ' + std::to_string(fragmentSource.size()) + '\n';
    key += vertexSource;
    key += fragmentSource;
    return key;
}

std::filesystem::path ProgramCache::FileFor(std::string_view key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.glprog", static_cast<unsigned long long>(NameHash(key)));
    return Folder() / name;
}

unsigned int ProgramCache::Load(std::string_view key) {
#ifdef __EMSCRIPTEN__
    static_cast<void>(key);
    return 0;  // WebGL has no program binaries
#else
    if (Folder().empty()) return 0;
    std::ifstream in(FileFor(key), std::ios::binary);
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return 0;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.check != CheckHash(key) || h.length == 0 ||
        h.length > kMaxBinary)
        return 0;
    std::vector<char> binary(h.length);
    if (!in.read(binary.data(), static_cast<std::streamsize>(binary.size())) || in.peek() != EOF ||
        PayloadHash(binary.data(), binary.size()) != h.payload)
        return 0;
    const GLuint program = glCreateProgram();
    glProgramBinary(program, h.format, binary.data(), static_cast<GLsizei>(binary.size()));
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // A refused binary (another driver build, a format no longer offered) raises an error; it is a miss.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    if (!linked) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
#endif
}

bool ProgramCache::Store(std::string_view key, unsigned int program) {
#ifdef __EMSCRIPTEN__
    static_cast<void>(key);
    static_cast<void>(program);
    return false;
#else
    if (Folder().empty() || !program) return false;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (formats <= 0 || length <= 0 || static_cast<std::uint32_t>(length) > kMaxBinary) return false;
    std::vector<char> binary(static_cast<std::size_t>(length));
    GLsizei got = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &got, &format, binary.data());
    if (glGetError() != GL_NO_ERROR || got <= 0) return false;
    std::error_code ec;
    std::filesystem::create_directories(Folder(), ec);
    const std::filesystem::path file = FileFor(key);
    std::filesystem::path temporary = file;
    temporary += "." + std::to_string(getpid()) + ".tmp";
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = format;
    h.check = CheckHash(key);
    h.length = static_cast<std::uint32_t>(got);
    h.payload = PayloadHash(binary.data(), static_cast<std::size_t>(got));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(binary.data(), got);
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
#endif
}

}  // namespace engine::gl
