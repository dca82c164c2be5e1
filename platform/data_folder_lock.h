// platform::DataFolderLock: one game at a time on a data folder. Two games writing one record would each
// overwrite what the other earned, so the second is turned away. The lock is an advisory lock on
// <dir>/trundlo.lock held for the life of the object; the system drops it when the process ends, however it
// ends, so a crash never leaves the folder locked.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

inline constexpr const char* kLockFileName = "trundlo.lock";

class DataFolderLock {
public:
    enum class Outcome {
        Taken,        // this process has the folder
        InUse,        // another running game has it
        Unsupported,  // no lock could be taken (for example a file system without locks); go on without
    };
    // Takes the lock on dir; reason says why when it is not Taken.
    static std::unique_ptr<DataFolderLock> Take(const std::filesystem::path& dir, Outcome& outcome,
                                                std::string& reason);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace platform
