// Programs kept as the driver's binaries: a start from kept binaries draws exactly what a start that
// compiled draws, and a file that cannot serve (damaged, cut short, another program's) is compiled past
// and replaced. Skips when no GL context can be made on this machine.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/gfx/gl_program_cache.h"
#include "engine/gfx/gl_shader.h"
#include "engine/gfx/screen.h"
#include "engine/ui/ui.h"
#include "engine/window/sdl_window.h"
#include "tests/engine/gfx/offscreen_gl_test.h"

namespace {

namespace fs = std::filesystem;
using engine::gl::ProgramCache;

// Reads the whole file in binary mode. A file that can't be opened gives an empty vector, so
// callers check the size before relying on the contents.
std::vector<char> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates and rewrites the file in place, so an existing file keeps its inode. Only a rename
// over it, as a store does, shows up as a new one.
void Write(const fs::path& file, const std::vector<char>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file replaced by a new store gets a new inode (the store renames a new file over it).
ino_t Inode(const fs::path& file) {
    struct stat st {};
    // A file that can't be examined gives 0.
    return stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Lists the folder in whatever order the file system returns. With the error code, a folder that
// is missing or can't be read gives an empty list instead of an exception.
std::vector<fs::path> Kept(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) files.push_back(e.path());
    return files;
}

// Points the process-wide program cache at an empty temporary folder for one test. It must be
// constructed before the first program is built, or that program is not kept here. The folder is
// only named, not created, which lets a test put a plain file at its path.
class FolderGuard {
public:
    // The process id in the name keeps test processes running at the same time from deleting each
    // other's folder.
    FolderGuard() : folder_(fs::temp_directory_path() / ("trundlo-programs-" + std::to_string(::getpid()))) {
        fs::remove_all(folder_);
        ProgramCache::SetFolder(folder_);
    }
    ~FolderGuard() {
        // The cache lets go of the folder before it is deleted, and the error code keeps a failed
        // delete from throwing out of a destructor.
        ProgramCache::SetFolder({});
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    const fs::path& folder() const { return folder_; }

private:
    fs::path folder_;
};

// One start of a window: a UI of shapes, icons and text, drawn once and read back.
class UiStart : public gfxtest::OffscreenGlTest {
public:
    // The base class leaves this pure virtual; the empty body lets a test create the fixture
    // itself, as a plain object.
    void TestBody() override {}
    // The framework doesn't drive an object made this way, so SetUp and TearDown are called here.
    // A skip inside SetUp only returns from SetUp, hence the check after it; the result is then
    // empty.
    std::vector<unsigned char> Run() {
        SetUp();
        if (IsSkipped()) return {};
        auto element = [&](const char* name, engine::Vec2 min, engine::Vec2 max) {
            auto* o = scene->CreateObject(name);
            auto* r = o->Add<engine::UIRect>();
            // With anchors and pivot all at the origin, the position is the element's minimum
            // corner and sizeDelta its full size: the card from (100, 200) to (980, 900) is 880 by
            // 700.
            r->anchorMin = r->anchorMax = r->pivot = {0, 0};
            r->anchoredPosition = min;
            r->sizeDelta = max - min;
            return o;
        };
        element("card", {100, 200}, {980, 900})->Add<engine::UIImage>()->sprite = "rounded";
        element("coin", {140, 1000}, {440, 1300})->Add<engine::UIImage>()->sprite = "icon/coin";
        auto* text = element("title", {120, 400}, {960, 540})->Add<engine::UIText>();
        text->SetText("TRUNDLO");
        text->fontSize = 110;
        text->bold = true;
        text->color = {0.05f, 0.05f, 0.1f};
        Draw();
        std::vector<unsigned char> drawn = pixels;
        TearDown();
        return drawn;
    }
};

TEST(GlProgramCacheTest, AStartFromKeptBinariesDrawsWhatACompilingStartDraws) {
    FolderGuard guard;
    UiStart cold;
    const std::vector<unsigned char> compiled = cold.Run();
    if (cold.IsSkipped() || compiled.empty()) GTEST_SKIP() << "no GL context here";
    const std::vector<fs::path> kept = Kept(guard.folder());
    ASSERT_FALSE(kept.empty()) << "the first start keeps the programs it compiled";
    std::vector<ino_t> inodes;
    for (const fs::path& f : kept) inodes.push_back(Inode(f));

    // A second window in the same process. The first was torn down at the end of its Run, so what
    // carries over to this start is the folder.
    UiStart warm;
    const std::vector<unsigned char> loaded = warm.Run();
    ASSERT_EQ(loaded.size(), compiled.size());
    EXPECT_TRUE(loaded == compiled) << "the kept programs draw other pixels";
    ASSERT_EQ(Kept(guard.folder()).size(), kept.size());
    // Goes through the first listing's paths, because a new listing may come in another order and
    // inodes[i] belongs to kept[i].
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(Inode(kept[i]), inodes[i]) << kept[i] << " was compiled again instead of loaded";
}

constexpr const char* kVertex =
    "layout(location = 0) in vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n";
// The output depends on tint, so the linker keeps the uniform active and its location can be
// looked up.
constexpr const char* kFragment = "uniform vec4 tint;\nout vec4 o;\nvoid main() { o = tint; }\n";

// Opens just a hidden window, for its GL context, with no scene or renderer, so the programs in
// the folder are those the test builds itself.
class GlProgramCacheFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::WindowOptions o;
        o.hidden = true;
        o.videoDriver = "offscreen";
        std::string why;
        window_ = engine::Window::Open(o, &why);
        if (!window_) GTEST_SKIP() << "no GL context here: " << why;
    }
    void TearDown() override {
        window_.reset();
        engine::Screen::Reset();
    }
    // A program made by BuildProgram that links and finds its uniform.
    static void ExpectWorking(unsigned int program) {
        // Takes over the program and deletes it at the end, so a caller must be done with the
        // name. A failed assertion here leaves only this function, not the test.
        ASSERT_NE(program, 0u);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_TRUE(linked);
        EXPECT_GE(glGetUniformLocation(program, "tint"), 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "an error left for the renderer's check";
        glDeleteProgram(program);
    }

private:
    std::unique_ptr<engine::Window> window_;
};

TEST_F(GlProgramCacheFileTest, AFileThatCannotServeIsCompiledPastAndReplaced) {
    FolderGuard guard;
    std::string error;
    ExpectWorking(engine::gl::BuildProgram(kVertex, kFragment, &error));
    const std::vector<fs::path> kept = Kept(guard.folder());
    ASSERT_EQ(kept.size(), 1u);
    const fs::path file = kept.front();
    const std::vector<char> good = Bytes(file);
    ASSERT_GT(good.size(), 64u);

    struct Case {
        const char* name;
        // Takes the bytes by value, so each case damages its own copy and the good bytes stay
        // intact for the next.
        std::vector<char> (*damage)(std::vector<char>);
    };
    // The first four cases change the file's length; the last four keep it and alter a single
    // byte.
    const Case cases[] = {
        {"empty", [](std::vector<char>) { return std::vector<char>(); }},
        {"header cut short",
         [](std::vector<char> b) { return std::vector<char>(b.begin(), b.begin() + 10); }},
        {"binary cut short", [](std::vector<char> b) { return std::vector<char>(b.begin(), b.end() - 100); }},
        {"bytes after the binary",
         [](std::vector<char> b) {
             b.push_back('x');
             return b;
         }},
        {"another magic",
         [](std::vector<char> b) {
             b[0] = 'X';
             return b;
         }},
        {"another program's key",
         [](std::vector<char> b) {
             // XOR with a nonzero value is sure to change the byte, where assigning a constant
             // might match what is already there.
             b[8] ^= 0x5a;
             return b;
         }},
        {"a binary byte flipped",
         [](std::vector<char> b) {
             // Lands past the middle: in a 1000-byte file this is byte 516. The length stays
             // right, so the size alone can't reveal the damage.
             b[b.size() / 2 + 16] ^= 0x01;
             return b;
         }},
        {"a length beyond any program",
         [](std::vector<char> b) {
             b[27] = 0x7f;
             return b;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(file, c.damage(good));
        // This build meets the damaged file and the next one meets whatever it left. An unchanged
        // inode after the second means that nothing was stored again.
        ExpectWorking(engine::gl::BuildProgram(kVertex, kFragment, &error));
        ASSERT_EQ(Kept(guard.folder()).size(), 1u) << "no stray temporary file";
        const ino_t replaced = Inode(file);
        ExpectWorking(engine::gl::BuildProgram(kVertex, kFragment, &error));
        EXPECT_EQ(Inode(file), replaced) << "the replacement serves the next build";
    }
}

TEST_F(GlProgramCacheFileTest, WithoutAFolderNothingIsKept) {
    ProgramCache::SetFolder({});
    std::string error;
    const unsigned int program = engine::gl::BuildProgram(kVertex, kFragment, &error);
    // Store and Load are called directly because BuildProgram succeeds either way. Store needs the
    // program alive, so ExpectWorking, which deletes it, comes last.
    EXPECT_FALSE(ProgramCache::Store(ProgramCache::KeyFor(kVertex, kFragment), program));
    EXPECT_EQ(ProgramCache::Load(ProgramCache::KeyFor(kVertex, kFragment)), 0u);
    ExpectWorking(program);
}

TEST_F(GlProgramCacheFileTest, AnUnwritableFolderLeavesTheProgramWorking) {
    FolderGuard guard;
    fs::create_directories(guard.folder().parent_path());
    // With a plain file at this path no directory can be created there, so the store fails
    // whatever the user's permissions are.
    Write(guard.folder(),
          {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'l', 'd', 'e', 'r'});  // a file in its place
    std::string error;
    const unsigned int program = engine::gl::BuildProgram(kVertex, kFragment, &error);
    EXPECT_FALSE(ProgramCache::Store(ProgramCache::KeyFor(kVertex, kFragment), program));
    ExpectWorking(program);
    std::error_code ec;
    fs::remove(guard.folder(), ec);
}

}  // namespace
