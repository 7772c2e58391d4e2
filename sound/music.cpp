#include "sound/music.h"

#include <atomic>

#include "platform/pc.h"
#include "sound/voice_driver.h"

FarPointer MusicBlocks[kMusicBlockCount];
uint16_t sequencePosition = 0;
uint16_t voiceStatus = 0;

// The driver writes the word from its interrupt routine, so the program only
// ever reads it whole.
static_assert(std::atomic_ref<uint16_t>::required_alignment <= alignof(uint16_t));

namespace {

uint16_t readVoiceStatus()
{
    return std::atomic_ref<uint16_t>(voiceStatus).load();
}

} // namespace

void resetSequence()
{
    sequencePosition = 0;
}

void startMusic()
{
    if (driverInit() != 0) {
        consoleWriteLine("Couldn't initialize SoundBlaster, tampio!");
        stopProgram(1);
    }
    driverSpeaker(true);
    driverSetStatusWord(dataSegmentAddress(voiceStatus));

    DosFile file;
    uint16_t error = dosOpen("music", &file);
    if (error != 0) {
        runtimeError(static_cast<uint8_t>(error));
    }
    // Each block is allocated right before it is read, so a short file or a
    // lack of memory stops the program at the block that meets it.
    for (int block = 0; block < kMusicBlockCount; ++block) {
        const uint16_t size = MusicBlockSizes[block];
        if (!memAllocate(size, &MusicBlocks[block])) {
            runtimeError(203);
        }
        uint16_t bytesRead = 0;
        error = dosRead(file, MusicBlocks[block], size, &bytesRead);
        if (error != 0) {
            runtimeError(static_cast<uint8_t>(error));
        }
        if (bytesRead < size) {
            runtimeError(100);
        }
    }
    error = dosClose(file);
    if (error != 0) {
        runtimeError(static_cast<uint8_t>(error));
    }
}

// A block that ends between two ticks is followed at the next tick, less
// than a frame later.
void sequencerTick()
{
    if (readVoiceStatus() != 0) {
        return;
    }
    ++sequencePosition;
    if (sequencePosition > PlaySequence[0]) {
        sequencePosition = 1;
    }
    driverPlay(MusicBlocks[PlaySequence[sequencePosition]]);
}

void stopMusic()
{
    driverSpeaker(false);
    driverTerminate();
    for (int block = 0; block < kMusicBlockCount; ++block) {
        memFree(MusicBlocks[block], MusicBlockSizes[block]);
    }
}

void resetMusic()
{
    sequencePosition = 0;
    std::atomic_ref<uint16_t>(voiceStatus).store(0);
    for (FarPointer& block : MusicBlocks) {
        block = FarPointer{};
    }
}
