// F12 and Print Screen: the picture as it stands, saved as intro-NNNN.png
// (320x200, the VGA's own colour indices, its colour table as the palette)
// and intro-NNNN-4x3.png (1600x1200, sharp pixels), through the Windows
// Imaging Component, which every Windows since Vista has. They go to the
// --screenshots folder, else the current one, else the user's Pictures
// folder, whichever takes them; the title says so for two seconds, and the
// console names the files when the intro ends. The same names and the same
// lines as on the real PC.
#include <windows.h>

#include <shlobj.h>
#include <wincodec.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/pictures/colour_widening.h"
#include "platform/pictures/sharp_enlargement.h"
#include "platform/windows/windows_pc.h"

namespace {

constexpr int kWideWidth = 1600;
constexpr int kWideHeight = 1200;
// Four digits, then five when those run out.
constexpr int kLastNumber = 99999;

std::string askedFolder;
std::string savedIn;
std::string savedNames;
bool failed = false;
int nextNumber = 1;

std::string screenshotName(int number, bool fourByThree)
{
    char name[32];
    std::snprintf(name, sizeof name, fourByThree ? "intro-%04d-4x3.png" : "intro-%04d.png", number);
    return name;
}

bool nameTaken(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

template <typename T> void release(T*& object)
{
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

// A new PNG of colour indices with their palette; false when the file
// could not be made whole, which then is not left behind.
bool writeIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t (*colours)[3])
{
    // A new file only: another by that name is never replaced.
    HANDLE probe = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(probe);
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    IWICPalette* palette = nullptr;
    // The path as Windows reads the -A calls' bytes, in the ANSI code page.
    const int wideLength =
        MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path.c_str(), -1, nullptr, 0);
    std::wstring widePath(wideLength > 0 ? static_cast<size_t>(wideLength) : 1, L'\0');
    const bool widened =
        wideLength > 0 && MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path.c_str(), -1,
                                              widePath.data(), wideLength) == wideLength;
    WICColor table[256];
    for (int i = 0; i < 256; ++i) {
        table[i] = 0xFF000000u | pictures::eightBitsOfSixBits(colours[i][0]) << 16 |
                   pictures::eightBitsOfSixBits(colours[i][1]) << 8 |
                   pictures::eightBitsOfSixBits(colours[i][2]);
    }
    WICPixelFormatGUID format = GUID_WICPixelFormat8bppIndexed;
    bool written = widened &&
                   SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr,
                                              CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) &&
                   SUCCEEDED(factory->CreateStream(&stream)) &&
                   SUCCEEDED(stream->InitializeFromFilename(widePath.c_str(), GENERIC_WRITE)) &&
                   SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
                   SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
                   SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
                   SUCCEEDED(frame->Initialize(nullptr)) &&
                   SUCCEEDED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))) &&
                   SUCCEEDED(frame->SetPixelFormat(&format)) &&
                   IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed) &&
                   SUCCEEDED(factory->CreatePalette(&palette)) &&
                   SUCCEEDED(palette->InitializeCustom(table, 256)) &&
                   SUCCEEDED(frame->SetPalette(palette)) &&
                   SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width),
                                                static_cast<UINT>(width * height),
                                                const_cast<BYTE*>(pixels))) &&
                   SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    release(palette);
    release(frame);
    release(encoder);
    release(stream);
    release(factory);
    if (!written) {
        DeleteFileA(path.c_str());
    }
    return written;
}

std::string currentFolder()
{
    char here[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(sizeof here, here);
    return length > 0 && length < sizeof here ? here : ".";
}

std::string picturesFolder()
{
    char folder[MAX_PATH];
    if (SUCCEEDED(
            SHGetFolderPathA(nullptr, CSIDL_MYPICTURES | CSIDL_FLAG_CREATE, nullptr, 0, folder))) {
        return folder;
    }
    return "";
}

// Both files in the folder, at the first number that leaves both names
// free; the number, or 0.
int writeBoth(const std::string& folder, const uint8_t* pixels, const uint8_t (*colours)[3])
{
    std::vector<uint8_t> wide(static_cast<size_t>(kWideWidth) * kWideHeight);
    std::vector<int> columns(kWideWidth);
    pictures::enlargeSharply(pixels, 320, 200, wide.data(), kWideWidth, kWideHeight,
                             columns.data());
    for (int number = nextNumber; number <= kLastNumber; ++number) {
        const std::string raw = folder + "\\" + screenshotName(number, false);
        const std::string fourByThree = folder + "\\" + screenshotName(number, true);
        if (nameTaken(raw) || nameTaken(fourByThree)) {
            continue;
        }
        if (!writeIndexedPng(raw, 320, 200, pixels, colours)) {
            return 0;
        }
        if (!writeIndexedPng(fourByThree, kWideWidth, kWideHeight, wide.data(), colours)) {
            DeleteFileA(raw.c_str());
            return 0;
        }
        nextNumber = number + 1;
        return number;
    }
    return 0;
}

} // namespace

namespace windows_pc {

void screenshotsOpen(const desktop::PcOptions& options)
{
    askedFolder = std::string(options.screenshotFolder);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

int screenshotSave(const uint8_t* pixels, const uint8_t (*colours)[3])
{
    // A folder that took none of them gives way to the next, as one that
    // cannot be written does; one that took some keeps them together, and
    // a later failure there is only counted.
    std::vector<std::string> folders;
    if (!savedIn.empty()) {
        folders.push_back(savedIn);
    } else {
        folders.push_back(!askedFolder.empty() ? askedFolder : currentFolder());
        folders.push_back(picturesFolder());
    }
    for (const std::string& folder : folders) {
        if (folder.empty()) {
            continue;
        }
        const int number = writeBoth(folder, pixels, colours);
        if (number != 0) {
            savedIn = folder;
            savedNames += (savedNames.empty() ? "" : ", ") + screenshotName(number, false) + ", " +
                          screenshotName(number, true);
            return number;
        }
    }
    failed = true;
    return 0;
}

std::string screenshotTitle(int number)
{
    return "saved " + screenshotName(number, false);
}

void screenshotsReport()
{
    if (!savedNames.empty()) {
        const std::string passedOver = !askedFolder.empty() && savedIn != askedFolder
                                           ? ", as " + askedFolder + " takes no file"
                                           : "";
        std::fprintf(stderr, "intro: saved %s in %s%s%s\n", savedNames.c_str(), savedIn.c_str(),
                     passedOver.c_str(), failed ? "; some screenshots could not be written" : "");
    } else if (failed) {
        std::fprintf(stderr, "intro: no screenshot could be written%s\n",
                     askedFolder.empty() ? "" : (" in " + askedFolder).c_str());
    }
    std::fflush(stderr);
}

} // namespace windows_pc
