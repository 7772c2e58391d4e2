#include "tests/support/show_folder.h"

#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;

ShowFolder::ShowFolder() : previous_(fs::current_path())
{
    std::string pattern = (fs::temp_directory_path() / "intro-show-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern;
    for (const char* name : {"intro6.dat", "music", "CT-VOICE.DRV"}) {
        fs::copy_file(fs::path(INTRO_RUN_DIR) / name, path_ / name);
    }
    fs::current_path(path_);
}

ShowFolder::~ShowFolder()
{
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
}

void ShowFolder::remove(const std::string& name) const
{
    fs::remove(path_ / name);
}

void ShowFolder::resize(const std::string& name, std::uintmax_t size) const
{
    fs::resize_file(path_ / name, size);
}
