// DOS files in the current directory, on the host's files underneath.
//
// Files open for reading only: the program never writes, so a read-only file
// is no error. Error 5 stays for a file that may not be read at all, and for
// anything that is not a plain file (a directory, a device, a pipe).
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/machine/host/host_system.h"
#include "platform/machine/machine.h"
#include "platform/machine/wiring.h"

namespace {

enum DosError : uint16_t {
    kFileNotFound = 2,
    kPathNotFound = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kInvalidHandle = 6,
};

// DOS gives a program 20 handles, of which 0..4 are the standard devices
// that DOS opened for it.
constexpr int kHandles = 20;
constexpr int kFirstFileHandle = 5;

struct OpenFile {
    int host = -1;
    // The name the program opened it by, for what the PC tells of it.
    char name[64] = "";
};
OpenFile openFiles[kHandles];

OpenFile* openFileOf(DosFile file)
{
    if (file.handle < kFirstFileHandle || file.handle >= kHandles ||
        openFiles[file.handle].host < 0) {
        return nullptr;
    }
    return &openFiles[file.handle];
}

uint16_t dosErrorOf(int hostError)
{
    switch (hostError) {
    case ENOENT:
    case ELOOP:
        return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return kPathNotFound;
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFiles;
    default:
        return kAccessDenied;
    }
}

} // namespace

namespace machine {

void dosFilesPowerOn()
{
    for (OpenFile& file : openFiles) {
        if (file.host >= 0) {
            close(file.host);
        }
        file.host = -1;
    }
    fileTroublePowerOn();
}

} // namespace machine

uint16_t dosOpen(const char* name, DosFile* file)
{
    if (name[0] == '\0') {
        return kFileNotFound;
    }
    // Only the current directory: a name with a path in it has no path here.
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\\') {
            return kPathNotFound;
        }
    }
    int handle = kFirstFileHandle;
    while (handle < kHandles && openFiles[handle].host >= 0) {
        ++handle;
    }
    if (handle == kHandles) {
        return kTooManyOpenFiles;
    }
    const int host = machine::hostOpenForReading(name);
    if (host < 0) {
        const int hostError = errno;
        machine::noteFileNotOpened(name, hostError);
        return dosErrorOf(hostError);
    }
    struct stat status {};
    if (fstat(host, &status) != 0 || !S_ISREG(status.st_mode)) {
        machine::noteFileNotPlain(name, S_ISDIR(status.st_mode));
        close(host);
        return kAccessDenied;
    }
    openFiles[handle].host = host;
    std::snprintf(openFiles[handle].name, sizeof openFiles[handle].name, "%s", name);
    file->handle = static_cast<int16_t>(handle);
    return 0;
}

uint16_t dosFileSize(DosFile file, uint32_t* size)
{
    const OpenFile* open = openFileOf(file);
    if (open == nullptr) {
        return kInvalidHandle;
    }
    struct stat status {};
    if (fstat(open->host, &status) != 0) {
        return kAccessDenied;
    }
    // DOS counts a file's bytes in 32 bits. A host file past that reports
    // the largest count rather than its size cut to 32 bits, which could be
    // small enough for the program to take.
    // Compared in 64 bits: a host's off_t may be 32 bits, where UINT32_MAX
    // would turn into -1.
    const auto bytes = static_cast<uint64_t>(status.st_size);
    *size = static_cast<uint32_t>(bytes < UINT32_MAX ? bytes : UINT32_MAX);
    return 0;
}

// The bytes must land in conventional memory: a read that would run past
// its end is refused with error 5 and reads nothing. A read may cross a
// segment boundary, since DOS moves the bytes to linear addresses.
uint16_t dosRead(DosFile file, FarPointer destination, uint16_t count, uint16_t* bytesRead)
{
    const OpenFile* open = openFileOf(file);
    if (open == nullptr) {
        return kInvalidHandle;
    }
    uint8_t* bytes = machine::conventionalMemorySpan(linearAddress(destination), count);
    if (bytes == nullptr) {
        return kAccessDenied;
    }
    const off_t start = lseek(open->host, 0, SEEK_CUR);
    uint16_t done = 0;
    while (done < count) {
        const ssize_t got = read(open->host, bytes + done, count - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            machine::noteFileNotRead(open->name, errno);
            return kAccessDenied;
        }
        if (got == 0) {
            break;
        }
        done = static_cast<uint16_t>(done + got);
    }
    // Every read of the program is of bytes it needs: a file that ends
    // before them is too short for it.
    if (done < count && start >= 0) {
        machine::noteFileTooShort(open->name, static_cast<uint64_t>(start) + done,
                                  static_cast<uint64_t>(start) + count);
    }
    *bytesRead = done;
    return 0;
}

uint16_t dosClose(DosFile file)
{
    OpenFile* open = openFileOf(file);
    if (open == nullptr) {
        return kInvalidHandle;
    }
    close(open->host);
    open->host = -1;
    return 0;
}
