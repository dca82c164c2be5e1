// engine::FileBytes: the whole of a file, read-only, for as long as the object lives. Mapped from the
// system's file cache where it can be (nothing is copied or zeroed first, and only the pages used are
// ever touched: a font face of several megabytes whose few glyphs are drawn costs its start almost
// nothing), read in one call where it cannot. Empty when the file cannot be opened or is empty.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class FileBytes {
public:
    FileBytes() = default;
    explicit FileBytes(const std::string& path);
    ~FileBytes();
    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&& other) noexcept;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // True when the bytes are the file's pages, false when they were read into memory of their own.
    bool mapped() const { return mapped_; }

private:
    void Release();

    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::vector<unsigned char> read_;  // the bytes when they could not be mapped
};

}  // namespace engine
