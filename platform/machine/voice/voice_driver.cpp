// Our own Sound Blaster voice driver, behind the far call into the image of
// CT-VOICE.DRV. Of the image only its mark and length are looked at, before
// the first call (platform/voice_driver_mark.h): the function number in BX
// says what to do.
//
//   1  base port in AX             5  status word address in ES:DI
//   2  IRQ in AX                   6  play the voice data at ES:DI
//   3  initialise: AX 0 = ready    9  terminate
//   4  speaker: AX 0 off, else on
//
// Function 3 answers 1 when no card answers at the base port and 2 when the
// card does not interrupt on the IRQ given. A host without an audio output
// does not matter to it: the card plays, unheard.
// Function 6 answers 0 when the block started and 1 when the driver is not
// initialised. Functions 1, 2, 4, 5 and 9, and every number not listed, leave
// AX as it came.
#include <cstdint>
#include <cstdio>
#include <span>
#include <utility>

#include "platform/machine/machine.h"
#include "platform/machine/voice/voice_output.h"
#include "platform/machine/wiring.h"
#include "platform/voice_driver_mark.h"

namespace {

enum : uint16_t {
    kSetBasePort = 1,
    kSetIrq = 2,
    kInit = 3,
    kSpeaker = 4,
    kSetStatusWord = 5,
    kPlay = 6,
    kTerminate = 9,
};

enum : uint16_t {
    kReady = 0,
    kNoCardAtPort = 1,
    kNoInterrupt = 2,
};

constexpr uint16_t kPlayStarted = 0;
constexpr uint16_t kNotInitialised = 1;

struct DriverState {
    // The settings the driver file comes with, as the card leaves the
    // factory.
    uint16_t basePort = 0x220;
    uint16_t irq = 7;
    bool ready = false;
    // The image is looked at once, before the first call into it.
    bool imageLookedAt = false;
    uint16_t* statusWord = nullptr;
};

DriverState driver;

// Where the card was looked for in vain, said once the program has stopped.
char cardNote[128] = "";

void noteCardNotFound(const voice::EmulatedCard& card, uint16_t answer)
{
    char asked[16];
    if (answer == kNoCardAtPort) {
        std::snprintf(asked, sizeof asked, "port %Xh", driver.basePort);
    } else {
        std::snprintf(asked, sizeof asked, "IRQ %u", driver.irq);
    }
    std::snprintf(cardNote, sizeof cardNote,
                  "intro: the emulated Sound Blaster answers at port %Xh and IRQ %u, not at %s\n",
                  card.basePort, card.irq, asked);
}

void closeOutput()
{
    if (driver.ready) {
        voice::outputClose();
        driver.ready = false;
    }
}

uint16_t initialise()
{
    closeOutput();
    const voice::EmulatedCard card = voice::outputCard();
    uint16_t answer = kReady;
    if (driver.basePort != card.basePort) {
        answer = kNoCardAtPort;
    } else if (driver.irq != card.irq) {
        answer = kNoInterrupt;
    } else {
        voice::outputOpen();
        driver.ready = true;
        // A reset of the card's DSP leaves its speaker off.
        voice::outputSpeaker(false);
    }
    if (answer != kReady) {
        noteCardNotFound(card, answer);
    }
    return answer;
}

// The driver reads from the block's address to the end of the memory block
// that holds it; an address in no block holds no voice data.
std::span<const uint8_t> blockBytes(FarPointer address)
{
    const uint32_t linear = linearAddress(address);
    uint32_t blockStart = 0;
    uint32_t blockEnd = 0;
    if (!machine::memoryBlockContaining(linear, &blockStart, &blockEnd)) {
        return {};
    }
    const uint8_t* bytes = machine::conventionalMemorySpan(linear, blockEnd - linear);
    if (bytes == nullptr) {
        return {};
    }
    return {bytes, blockEnd - linear};
}

// An image that is not one of our drivers would take the program into bytes
// that are no code, and one of ours cut short into code that is no longer
// all there: the program stops as if the file could not be loaded. This PC
// serves the calls itself, so either of our drivers will do.
void lookAtImage(FarPointer entry, uint16_t imageBytes)
{
    const std::span<const uint8_t> block = blockBytes(entry);
    const size_t bytes = imageBytes < block.size() ? imageBytes : block.size();
    const auto byteAt = [&](size_t i) { return block[i]; };
    voice_driver_mark::Reading reading =
        voice_driver_mark::readImage(byteAt, bytes, voice_driver_mark::kStandInMarkOffset);
    if (reading.verdict == voice_driver_mark::Verdict::notOurs) {
        reading = voice_driver_mark::readImage(byteAt, bytes, voice_driver_mark::kCodeMarkOffset);
    }
    if (reading.verdict == voice_driver_mark::Verdict::whole) {
        return;
    }
    if (reading.verdict == voice_driver_mark::Verdict::cutShort) {
        machine::noteVoiceDriverCutShort("CT-VOICE.DRV", bytes, reading.driverBytes);
    } else {
        machine::noteFileNotVoiceDriver("CT-VOICE.DRV");
    }
    consoleWriteLine(voice_driver_mark::kNotLoadedLine);
    stopProgram(voice_driver_mark::kNotLoadedExitCode);
}

uint16_t play(FarPointer address)
{
    if (!driver.ready) {
        return kNotInitialised;
    }
    voice::outputPlay(blockBytes(address), driver.statusWord);
    return kPlayStarted;
}

} // namespace

namespace machine {

void (*driverCallTap)(const FarCallRegisters&, uint16_t&) = nullptr;

void voiceDriverPowerOn()
{
    driver = DriverState{};
    cardNote[0] = '\0';
    voice::outputPowerOn();
}

void serviceInterrupts()
{
    voice::outputService();
}

const char* cardTroubleNote()
{
    return cardNote[0] == '\0' ? nullptr : cardNote;
}

} // namespace machine

// The far call: the only code the program enters outside itself is the
// image of CT-VOICE.DRV, and this driver answers for it.
void farCall(FarPointer entry, uint16_t imageBytes, FarCallRegisters& registers)
{
    if (!driver.imageLookedAt) {
        driver.imageLookedAt = true;
        lookAtImage(entry, imageBytes);
    }
    const FarCallRegisters given = registers;
    switch (registers.bx) {
    case kSetBasePort:
        driver.basePort = registers.ax;
        break;
    case kSetIrq:
        driver.irq = registers.ax;
        break;
    case kInit:
        registers.ax = initialise();
        break;
    case kSpeaker:
        voice::outputSpeaker(registers.ax != 0);
        break;
    case kSetStatusWord:
        driver.statusWord = machine::dataSegmentWord(registers.esDi);
        break;
    case kPlay:
        registers.ax = play(registers.esDi);
        break;
    case kTerminate:
        // The status word is left as it stands: after this call the driver
        // writes nothing more.
        closeOutput();
        driver.statusWord = nullptr;
        break;
    default:
        break;
    }
    if (machine::driverCallTap != nullptr) {
        machine::driverCallTap(given, registers.ax);
    }
}
