// intro-capture built without the ffmpeg libraries: --video says so.
#include <memory>
#include <string>

#include "tools/capture/video_file.h"

bool videoBuiltIn()
{
    return false;
}

std::unique_ptr<VideoFile> VideoFile::create(const VideoSettings&, std::string& why)
{
    why = "--video is not built in: the ffmpeg libraries were missing when intro-capture was built";
    return nullptr;
}
