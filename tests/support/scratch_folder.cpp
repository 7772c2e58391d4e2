/*
 * Gives a test its own current directory: the constructor remembers the old one and enters a new
 * temporary one, and the destructor goes back before deleting it.
 */
#include "tests/support/scratch_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() : previous_(fs::current_path())
{
    std::string pattern = (fs::temp_directory_path() / "intro-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern;
    fs::current_path(path_);
}

ScratchFolder::~ScratchFolder()
{
    // Errors end up here unread, because an exception leaving a destructor would end the program.
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    // A test may have taken the folder's own permissions away.
    fs::permissions(path_, fs::perms::owner_all, ignored);
    fs::remove_all(path_, ignored);
}
