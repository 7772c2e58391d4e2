#include "tools/capture/temporary_path.h"

#include <filesystem>
#include <string>
#include <unistd.h>

std::string temporaryPathFor(const std::string& path)
{
    const std::filesystem::path final(path);
    // Appended piece by piece: a string put after a literal is inserted at
    // its front, which the optimiser's overlap warning wrongly flags.
    std::string name = ".";
    name += final.filename().string();
    name += '.';
    name += std::to_string(getpid());
    name += ".partial";
    return (final.parent_path() / name).string();
}
