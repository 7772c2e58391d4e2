/*
 * Rewrites the output paths in the settings as absolute ones, then changes the working directory
 * of the whole process, so relative names opened later resolve inside the data folder.
 */
#include "tools/capture/data_folder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

bool enterDataFolder(CaptureSettings& settings, std::string& why)
{
    if (settings.dataFolder.empty()) {
        return true;
    }
    for (std::string* name :
         {&settings.pngFolder, &settings.binFolder, &settings.videoPath, &settings.gifPath,
          &settings.screenPath, &settings.wavPath, &settings.logPath}) {
        // "-" is standard output wherever the run goes.
        if (name->empty() || *name == "-") {
            continue;
        }
        std::error_code error;
        const std::filesystem::path whole = std::filesystem::absolute(*name, error);
        if (error) {
            why = "cannot tell where " + *name + " is: " + error.message();
            return false;
        }
        *name = whole.string();
    }
    // Must come after the loop: absolute() resolves against the working directory, so once moved,
    // a relative out.gif would land in the data folder.
    if (chdir(settings.dataFolder.c_str()) != 0) {
        why = "--data cannot enter " + settings.dataFolder + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
