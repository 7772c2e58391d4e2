#include "platform/pc.h"
#include "sound/voice_driver.h"

LoadedVoiceDriver VoiceDriver;

namespace {

// The block's size is a 16-bit quantity, so the largest file it can hold is
// 65535 - 16 bytes.
constexpr uint32_t kImageSlackBytes = 16;
constexpr uint32_t kLargestImageBytes = 0xFFFF - kImageSlackBytes;

// Both failure lines end with the file's name.
void writeFailureLine(const char* text)
{
    consoleWrite(text);
    consoleWriteLine(kVoiceDriverFileName);
}

// The block's start with its low four bits cleared, plus one paragraph: the
// image sits on a 16-byte boundary 1 to 16 bytes into the block.
FarPointer imageStart(FarPointer block)
{
    const uint32_t paragraph = linearAddress(block) >> 4;
    return FarPointer{static_cast<uint16_t>(paragraph + 1), 0};
}

} // namespace

void loadVoiceDriver()
{
    DosFile file;
    if (dosOpen(kVoiceDriverFileName, &file) != 0) {
        writeFailureLine("Couldn't load ");
        stopProgram(1);
    }

    uint32_t fileBytes = 0;
    uint16_t error = dosFileSize(file, &fileBytes);
    if (error != 0) {
        runtimeError(static_cast<uint8_t>(error));
    }

    // A file too large for a 16-bit block size is refused like one that does
    // not fit in memory: its block would come out too small and the read
    // would run past it. The memory test compares signed 32-bit numbers.
    bool fitsMemory = false;
    if (fileBytes <= kLargestImageBytes) {
        const int32_t blockBytes = static_cast<int32_t>(fileBytes + kImageSlackBytes);
        fitsMemory = static_cast<int32_t>(memLargestFree()) >= blockBytes;
    }
    if (!fitsMemory) {
        writeFailureLine("Not enough memory to load ");
        error = dosClose(file);
        if (error != 0) {
            runtimeError(static_cast<uint8_t>(error));
        }
        stopProgram(255);
    }

    VoiceDriver.blockBytes = static_cast<uint16_t>(fileBytes + kImageSlackBytes);
    if (!memAllocate(VoiceDriver.blockBytes, &VoiceDriver.block)) {
        runtimeError(203);
    }
    VoiceDriver.image = imageStart(VoiceDriver.block);

    VoiceDriver.imageBytes = static_cast<uint16_t>(fileBytes);
    uint16_t bytesRead = 0;
    error = dosRead(file, VoiceDriver.image, VoiceDriver.imageBytes, &bytesRead);
    if (error != 0) {
        runtimeError(static_cast<uint8_t>(error));
    }
    if (bytesRead < VoiceDriver.imageBytes) {
        runtimeError(100);
    }

    error = dosClose(file);
    if (error != 0) {
        runtimeError(static_cast<uint8_t>(error));
    }
}
