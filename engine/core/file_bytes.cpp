// FileBytes: mmap of the whole file (private, read-only), or one read into a buffer when mapping fails.
#include "engine/core/file_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace engine {

FileBytes::FileBytes(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // Only regular files with a positive size go on: mmap rejects a zero length, and the size read
    // here fixes how much is mapped or read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        close(fd);
        return;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    void* at = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (at != MAP_FAILED) {
        data_ = static_cast<const unsigned char*>(at);
        size_ = size;
        mapped_ = true;
        close(fd);  // the mapping keeps the file
        return;
    }
    read_.resize(size);
    std::size_t got = 0;
    // One read may return fewer bytes than asked, so it repeats from where the last one stopped.
    while (got < size) {
        const ssize_t n = read(fd, read_.data() + got, size - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    // A file that ends early or fails to read leaves the object empty, never partly filled.
    if (got != size) {
        read_.clear();
        return;
    }
    data_ = read_.data();
    size_ = size;
}

FileBytes::~FileBytes() {
    Release();
}

FileBytes::FileBytes(FileBytes&& other) noexcept {
    *this = std::move(other);
}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
    if (this == &other) return *this;
    Release();
    read_ = std::move(other.read_);
    // A mapping keeps its address; otherwise the pointer is taken again from the vector that now
    // owns the bytes.
    data_ = other.mapped_ ? other.data_ : read_.data();
    size_ = other.size_;
    mapped_ = other.mapped_;
    if (size_ == 0) data_ = nullptr;
    other.data_ = nullptr;
    other.size_ = 0;
    other.mapped_ = false;
    return *this;
}

void FileBytes::Release() {
    // Unmapping needs the old address and size, so it comes before the resets.
    if (mapped_) munmap(const_cast<unsigned char*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
    mapped_ = false;
    read_.clear();
}

}  // namespace engine
