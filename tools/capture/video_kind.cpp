// Which kind of video a file name asks for.
#include <string_view>

#include "tools/capture/video_file.h"

// Cuts the path at its last dot and sets kind only when it returns true; extensions match wholly
// lower or wholly upper case, so clip.Mkv is refused.
bool videoKindOf(std::string_view path, VideoKind& kind)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder, as in takes.mp4/clip.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return false;
    }
    std::string_view extension = path.substr(dot + 1);
    if (extension == "mkv" || extension == "MKV") {
        kind = VideoKind::lossless;
        return true;
    }
    if (extension == "mp4" || extension == "MP4") {
        kind = VideoKind::web;
        return true;
    }
    return false;
}
