// What the PC knows of a data file that the program could not use: which
// file, in which folder, and what stood in the way. DOS tells the program
// only an error number; the PC can tell the user more once the program has
// stopped.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/machine/host/host_system.h"
#include "platform/machine/wiring.h"

namespace {

// Room for a folder of PATH_MAX, a link's target of as much, and the words.
char note[2 * PATH_MAX + 256];

// The current directory, or a stand-in when it cannot be named (it was
// removed, or lies beyond PATH_MAX).
const char* currentFolder(char* folder, size_t size)
{
    if (getcwd(folder, size) == nullptr) {
        std::snprintf(folder, size, "the current folder");
    }
    return folder;
}

} // namespace

namespace machine {

void fileTroublePowerOn()
{
    note[0] = '\0';
}

void noteFileNotOpened(const char* name, int hostError)
{
    char folder[PATH_MAX];
    currentFolder(folder, sizeof folder);
    char target[PATH_MAX];
    if (hostError == ENOENT && hostLinkTarget(name, target, sizeof target)) {
        std::snprintf(note, sizeof note, "intro: %s in %s links to %s, which is not there\n", name,
                      folder, target);
    } else if (hostError == ENOENT) {
        std::snprintf(note, sizeof note,
                      "intro: %s is not in %s; start the intro from the folder that holds its "
                      "data files\n",
                      name, folder);
    } else if (hostError == EACCES && access(".", X_OK) != 0) {
        // The folder itself keeps every file in it out of reach, however
        // readable the file.
        std::snprintf(note, sizeof note,
                      "intro: the folder %s may not be searched by this user, so %s in it cannot "
                      "be opened; allow it (chmod a+x %s)\n",
                      folder, name, folder);
    } else if (hostError == EACCES || hostError == EPERM) {
        std::snprintf(note, sizeof note,
                      "intro: %s in %s may not be read by this user; allow it (chmod a+r %s)\n",
                      name, folder, name);
    } else {
        std::snprintf(note, sizeof note, "intro: %s in %s cannot be opened: %s\n", name, folder,
                      std::strerror(hostError));
    }
}

void noteFileNotPlain(const char* name, bool directory)
{
    char folder[PATH_MAX];
    std::snprintf(note, sizeof note, "intro: %s in %s is %s, not a data file\n", name,
                  currentFolder(folder, sizeof folder),
                  directory ? "a directory" : "a device or a pipe");
}

void noteFileNotRead(const char* name, int hostError)
{
    char folder[PATH_MAX];
    std::snprintf(note, sizeof note, "intro: %s in %s cannot be read: %s\n", name,
                  currentFolder(folder, sizeof folder), std::strerror(hostError));
}

void noteFileTooShort(const char* name, uint64_t fileBytes, uint64_t bytesWanted)
{
    char folder[PATH_MAX];
    std::snprintf(note, sizeof note,
                  "intro: %s in %s is too short: %llu bytes, where the intro reads %llu; copy or "
                  "build the data files again\n",
                  name, currentFolder(folder, sizeof folder),
                  static_cast<unsigned long long>(fileBytes),
                  static_cast<unsigned long long>(bytesWanted));
}

void noteFileNotVoiceDriver(const char* name)
{
    char folder[PATH_MAX];
    std::snprintf(note, sizeof note,
                  "intro: %s in %s is not one of our voice drivers (it is empty, short or "
                  "another's); copy or build the data files again\n",
                  name, currentFolder(folder, sizeof folder));
}

void noteVoiceDriverCutShort(const char* name, uint64_t fileBytes, uint64_t driverBytes)
{
    char folder[PATH_MAX];
    std::snprintf(note, sizeof note,
                  "intro: %s in %s is cut short: %llu bytes of the %llu that its mark gives; "
                  "copy or build the data files again\n",
                  name, currentFolder(folder, sizeof folder),
                  static_cast<unsigned long long>(fileBytes),
                  static_cast<unsigned long long>(driverBytes));
}

const char* fileTroubleNote()
{
    return note[0] == '\0' ? nullptr : note;
}

} // namespace machine
