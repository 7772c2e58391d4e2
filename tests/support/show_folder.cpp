/*
 * Fills the scratch folder with copies of the run folder's data files and lets a test delete or
 * resize them by name.
 */
#include "tests/support/show_folder.h"

namespace fs = std::filesystem;

ShowFolder::ShowFolder()
{
    for (const char* name : {"intro6.dat", "music", "CT-VOICE.DRV"}) {
        fs::copy_file(fs::path(INTRO_RUN_DIR) / name, path() / name);
    }
}

void ShowFolder::remove(const std::string& name) const
{
    fs::remove(path() / name);
}

void ShowFolder::resize(const std::string& name, std::uintmax_t size) const
{
    fs::resize_file(path() / name, size);
}
