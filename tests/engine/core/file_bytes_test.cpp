// A file's bytes, mapped where the system can: every byte as on disk, nothing for a file that is missing,
// empty or a folder, and the bytes following the object when it moves.
#include "engine/core/file_bytes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class FileBytesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("trundlo-file-bytes-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    fs::path dir;
};

TEST_F(FileBytesTest, EveryByteOfTheFileIsThere) {
    std::string bytes;
    for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<char>((i * 7) & 0xFF));  // past a page
    bytes[100] = '\0';
    const engine::FileBytes file(Write("face.ttf", bytes));
    ASSERT_EQ(file.size(), bytes.size());
    EXPECT_TRUE(file.mapped());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), file.size()), bytes);
}

TEST_F(FileBytesTest, NothingFromAFileThatIsMissingEmptyOrAFolder) {
    const std::string cases[] = {(dir / "missing.ttf").string(), Write("empty.ttf", ""), dir.string()};
    for (const std::string& path : cases) {
        const engine::FileBytes file(path);
        EXPECT_TRUE(file.empty()) << path;
        EXPECT_EQ(file.size(), 0u) << path;
        EXPECT_EQ(file.data(), nullptr) << path;
        EXPECT_FALSE(file.mapped()) << path;
    }
}

TEST_F(FileBytesTest, TheBytesMoveWithTheObject) {
    const std::string path = Write("moved.ttf", "glyphs");
    engine::FileBytes first(path);
    const unsigned char* at = first.data();
    engine::FileBytes second(std::move(first));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(first.data(), nullptr);
    ASSERT_EQ(second.size(), 6u);
    EXPECT_EQ(second.data(), at) << "the same mapping, not a copy";
    engine::FileBytes third(Write("other.ttf", "xy"));
    third = std::move(second);  // the old bytes are let go, the moved ones kept
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(third.data()), third.size()), "glyphs");
    third = engine::FileBytes();
    EXPECT_TRUE(third.empty());
}

}  // namespace
