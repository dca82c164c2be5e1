// The data folder's lock: flock on a small file beside the database, closed with the process.
#include "platform/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

// Opens a lock file, creating it if needed, and asks for an exclusive flock without waiting, so a
// second game gets its answer at once instead of hanging. On success the open descriptor passes to
// the returned object, whose destructor closes it and so gives up the lock. Either failure returns
// null with outcome and reason filled in.
std::unique_ptr<DataFolderLock> DataFolderLock::Take(const std::filesystem::path& dir, Outcome& outcome,
                                                     std::string& reason) {
    const std::filesystem::path file = dir / kLockFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        outcome = Outcome::Unsupported;
        reason = "cannot open " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may change errno; the outcome and the reason below both depend
        // on it.
        const int error = errno;
        ::close(fd);
        outcome = error == EWOULDBLOCK ? Outcome::InUse : Outcome::Unsupported;
        reason = error == EWOULDBLOCK ? "another game holds " + file.string()
                                      : "cannot lock " + file.string() + ": " + std::strerror(error);
        return nullptr;
    }
    outcome = Outcome::Taken;
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
