#include "tools/capture/output_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/capture/temporary_names.h"
#include "tools/capture/unfinished_outputs.h"

namespace {

// As the kernel counts links in a path before it gives up.
constexpr int kMostLinks = 40;
// The longest name a folder entry may have on the file systems in use.
constexpr size_t kLongestName = NAME_MAX;
constexpr int kTries = 100;

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // For "/a" the part before the slash is empty, so the root is named outright.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with the links at its end followed, as far as they lead: a link
// that leads nowhere gives the name it would make. The links of /proc
// (/dev/stdout leads there) name open files, not paths: those the kernel
// follows, and the file is written in place.
bool followed(std::string path, std::string& target, bool& inPlace, int& error)
{
    for (int links = 0; links <= kMostLinks; ++links) {
        struct stat status {};
        inPlace = path.starts_with("/proc/");
        if (inPlace || lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            target = path;
            return true;
        }
        char link[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), link, sizeof link - 1);
        if (length < 0) {
            error = errno;
            return false;
        }
        const std::string to(link, static_cast<size_t>(length));
        // A relative link counts from the folder it lies in: /a/b pointing to c gives /a/c.
        path = to.starts_with('/') ? to : folderOf(path) + "/" + to;
    }
    error = ELOOP;
    return false;
}

// A name beside the target's that only this run knows: hidden, short enough
// for any name the target may have, and new.
std::string temporaryNameFor(const std::string& target)
{
    std::string name = nameOf(target);
    name.resize(std::min(name.size(), kLongestName - 2 - temporary_names::kLetters));
    return folderOf(target) + "/." + name + "." + temporary_names::letters();
}

bool sameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace

std::string OutputFile::identityOf(const std::string& path)
{
    struct stat status {};
    if (path == "-" ? fstat(STDOUT_FILENO, &status) == 0 : stat(path.c_str(), &status) == 0) {
        // A device keeps nothing that two outputs could spoil.
        if (S_ISCHR(status.st_mode)) {
            return "";
        }
        return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
    }
    std::string target = path;
    bool inPlace = false;
    int error = 0;
    followed(path, target, inPlace, error);
    if (stat(folderOf(target).c_str(), &status) == 0) {
        return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + "/" +
               nameOf(target);
    }
    return target;
}

bool OutputFile::namesStandardOutput(const std::string& path)
{
    struct stat named {};
    struct stat standardOutput {};
    return stat(path.c_str(), &named) == 0 && fstat(STDOUT_FILENO, &standardOutput) == 0 &&
           sameFile(named, standardOutput) && !S_ISCHR(named.st_mode) && !S_ISBLK(named.st_mode);
}

OutputFile::~OutputFile()
{
    abandon();
}

std::string OutputFile::failure(int error) const
{
    return "cannot write " + path_ + ": " + std::strerror(error);
}

bool OutputFile::open(const std::string& path, std::string& why, bool named)
{
    path_ = path;
    if (path == "-" || namesStandardOutput(path)) {
        descriptor_ = STDOUT_FILENO;
        slot_ = unfinished_outputs::begun(path == "-" ? "standard output" : path, named, "", "");
        return true;
    }
    int error = 0;
    bool inPlace = false;
    if (!followed(path, target_, inPlace, error)) {
        why = failure(error);
        return false;
    }
    struct stat status {};
    const bool exists = stat(target_.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) {
        why = "cannot write " + path + ": it is a folder";
        return false;
    }
    if (inPlace || (exists && !S_ISREG(status.st_mode))) {
        descriptor_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (descriptor_ < 0) {
            why = failure(errno);
            return false;
        }
        slot_ = unfinished_outputs::begun(path, named, "", "");
        return true;
    }
    const unfinished_outputs::StopsHeld held;
    for (int tries = 0; tries < kTries; ++tries) {
        std::string temporary = temporaryNameFor(target_);
        descriptor_ = ::open(temporary.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (descriptor_ >= 0) {
            temporary_ = std::move(temporary);
            break;
        }
        if (errno != EEXIST) {
            const int refused = errno;
            why = failure(refused);
            // Written into in place it would be cut short by a failure,
            // which a capture never does to a file that was there.
            if (exists && (refused == EACCES || refused == EPERM) &&
                access(target_.c_str(), W_OK) == 0) {
                why = "cannot write " + path + ": its folder takes no new file (" +
                      std::strerror(refused) + "), and a file is only ever replaced whole";
            }
            return false;
        }
    }
    if (descriptor_ < 0) {
        why = failure(EEXIST);
        return false;
    }
    seekable_ = true;
    slot_ = unfinished_outputs::begun(path, named, temporary_, target_);
    // The file replaced keeps who may read it.
    if (exists) {
        fchmod(descriptor_, status.st_mode & 07777);
    }
    return true;
}

std::FILE* OutputFile::stream()
{
    if (stream_ == nullptr && descriptor_ >= 0) {
        // Standard output uses the stdio stream that already exists, so its bytes keep their order
        // with anything else printed there.
        stream_ = descriptor_ == STDOUT_FILENO ? stdout : fdopen(descriptor_, "wb");
    }
    return stream_;
}

bool OutputFile::flushed(std::string& why)
{
    if (stream_ != nullptr && (std::fflush(stream_) != 0 || std::ferror(stream_) != 0)) {
        // ferror also reports a failure from an earlier write, for which errno may no longer hold
        // a reason; EIO then stands in.
        why = failure(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

bool OutputFile::write(const void* bytes, size_t count, std::string& why)
{
    // Nothing to write may come with no bytes at all, which fwrite may not
    // be given.
    if (count == 0) {
        return true;
    }
    std::FILE* file = stream();
    if (file == nullptr || std::fwrite(bytes, 1, count, file) != count) {
        why = failure(file == nullptr || errno == 0 ? EIO : errno);
        return false;
    }
    return true;
}

bool OutputFile::writeAt(const void* bytes, size_t count, long long offset, std::string& why)
{
    // pwrite bypasses the stream's buffer, so the buffered bytes go out first; otherwise they
    // could later overwrite these. It does not move the file position, so the next write carries
    // on where the last one ended.
    if (!flushed(why)) {
        return false;
    }
    const ssize_t written = pwrite(descriptor_, bytes, count, offset);
    if (written != static_cast<ssize_t>(count)) {
        why = failure(written < 0 ? errno : ENOSPC);
        return false;
    }
    return true;
}

void OutputFile::close()
{
    if (descriptor_ == STDOUT_FILENO) {
        // Standard output stays open for what comes after.
    } else if (stream_ != nullptr) {
        std::fclose(stream_);
    } else if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
    stream_ = nullptr;
    descriptor_ = -1;
}

bool OutputFile::finish(std::string& why)
{
    if (!flushed(why)) {
        return false;
    }
    int closing = 0;
    if (descriptor_ != STDOUT_FILENO) {
        const int closed = stream_ != nullptr ? std::fclose(stream_) : ::close(descriptor_);
        closing = closed != 0 ? errno : 0;
        stream_ = nullptr;
        descriptor_ = -1;
    }
    if (closing != 0) {
        why = failure(closing);
        return false;
    }
    // The hidden file is the capture's now, to be put in place with the
    // others.
    if (temporary_.empty()) {
        unfinished_outputs::done(slot_);
    } else {
        unfinished_outputs::whole(slot_);
        temporary_.clear();
    }
    slot_ = -1;
    return true;
}

// Also runs from the destructor after finish, with temporary_ empty and slot_ at -1, so
// unfinished_outputs::done has to accept -1.
void OutputFile::abandon()
{
    close();
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
    unfinished_outputs::done(slot_);
    slot_ = -1;
}
