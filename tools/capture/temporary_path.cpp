#include "tools/capture/temporary_path.h"

#include <filesystem>
#include <string>
#include <unistd.h>

std::string temporaryPathFor(const std::string& path)
{
    const std::filesystem::path final(path);
    const std::string name =
        "." + final.filename().string() + "." + std::to_string(getpid()) + ".partial";
    return (final.parent_path() / name).string();
}
