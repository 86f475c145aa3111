#include "HiveFile.h"

#include "HiveLock.h"
#include "HiveParser.h"
#include "HivePaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace platform::registry {
namespace {

// Settings hives hold a few lines; anything this large is not one of ours.
constexpr off_t kMaxHiveBytes = 4 << 20;
constexpr mode_t kNewHiveMode = 0644;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd >= 0)
            close(fd);
    }
    int Get() const { return fd; }
    // Closes now, reporting whether the last writes reached the file.
    bool Close()
    {
        const int result = close(fd);
        fd = -1;
        return result == 0;
    }

private:
    int fd;
};

Status ReadBytes(const std::string& path, std::string& bytes)
{
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Status::Success;  // no hive yet: empty
        return errno == EACCES || errno == EPERM ? Status::AccessDenied : Status::UnreadableHive;
    }
    struct stat st {};
    if (fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxHiveBytes)
        return Status::UnreadableHive;
    char buffer[16384];
    for (;;) {
        const ssize_t count = read(file.Get(), buffer, sizeof buffer);
        if (count == 0)
            return Status::Success;
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 || bytes.size() + count > static_cast<size_t>(kMaxHiveBytes))
            return Status::UnreadableHive;
        bytes.append(buffer, static_cast<size_t>(count));
    }
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += static_cast<size_t>(count);
    }
    return true;
}

// The new file takes the old one's mode and, when root rewrites somebody
// else's hive, its owner, so that the owner can still read it.
void KeepModeAndOwner(int fd, const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        fchmod(fd, kNewHiveMode);
        return;
    }
    fchmod(fd, st.st_mode & 07777);
    if (geteuid() != 0)
        return;
    // Should this fail, the hive is still written, readable by root only.
    [[maybe_unused]] const int result = fchown(fd, st.st_uid, st.st_gid);
}

void SyncFolder(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    FileDescriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        fsync(dir.Get());
}

// A hive that is a symbolic link (settings kept elsewhere) is written where
// the link points, so that the link survives.
std::string ResolvedHivePath(Hive hive)
{
    const std::filesystem::path path = HivePath(hive);
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error))
        return path.string();
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    return error ? path.string() : target.string();
}

}  // namespace

HiveFile::HiveFile(Hive hive) : path(ResolvedHivePath(hive)) {}

Status HiveFile::Load(HiveDocument& document) const
{
    std::string bytes;
    const Status status = ReadBytes(path, bytes);
    if (status != Status::Success)
        return status;
    std::optional<HiveDocument> parsed = HiveParser::Parse(bytes);
    if (!parsed)
        return Status::UnreadableHive;
    document = std::move(*parsed);
    return Status::Success;
}

Status HiveFile::Update(const Change& change) const
{
    HiveLock lock;
    if (!lock.Acquire(path))
        return Status::AccessDenied;
    HiveDocument document;
    Status status = Load(document);
    if (status != Status::Success)
        return status;
    bool changed = false;
    status = change(document, changed);
    if (status != Status::Success || !changed)
        return status;
    return WriteAtomically(document.Serialize());
}

// Writes a temporary file in the hive's folder and renames it over the hive:
// the hive is always either the old file or the new one, whole.
Status HiveFile::WriteAtomically(const std::string& text) const
{
    std::string temp = path + ".XXXXXX";
    FileDescriptor file(mkostemp(temp.data(), O_CLOEXEC));
    if (file.Get() < 0)
        return Status::WriteFailed;
    KeepModeAndOwner(file.Get(), path);
    const bool written = WriteAll(file.Get(), text) && fsync(file.Get()) == 0;
    if (!file.Close() || !written || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return Status::WriteFailed;
    }
    SyncFolder(path);
    return Status::Success;
}

}  // namespace platform::registry
