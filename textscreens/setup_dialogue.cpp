#include "textscreens/setup_dialogue.h"

#include <cstdint>

#include "platform/pc.h"
#include "sound/voice_driver.h"

bool soundEnabled = false;

namespace {

struct PortKey {
    uint8_t key;
    uint16_t port;
};

// The test is exact: any key not listed, Enter included, means 220h.
constexpr PortKey PortKeys[] = {
    {'1', 0x210}, {'2', 0x220}, {'3', 0x230}, {'4', 0x240}, {'5', 0x250}, {'6', 0x260},
};
constexpr uint16_t kDefaultPort = 0x220;

// '1' to '8' give their value, 8 included although the prompt stops at 7.
constexpr uint8_t kLowestIrqKey = '1';
constexpr uint8_t kHighestIrqKey = '8';
constexpr uint16_t kDefaultIrq = 7;

uint16_t portForKey(uint8_t key)
{
    for (const PortKey& entry : PortKeys) {
        if (entry.key == key) {
            return entry.port;
        }
    }
    return kDefaultPort;
}

uint16_t irqForKey(uint8_t key)
{
    if (key >= kLowestIrqKey && key <= kHighestIrqKey) {
        return static_cast<uint16_t>(key - '0');
    }
    return kDefaultIrq;
}

} // namespace

// Each answer is one unechoed key. An extended key answers with its 0, and
// its scan code, still waiting, answers the next question.
void runSetupDialogue()
{
    consoleWriteLine("           -Second version of first intro from VORKELUND-");
    consoleWriteLine();
    consoleWriteLine(" This intro requires AT-class computer with VGA-card.");
    consoleWriteLine(" It also features digitized music for all SoundBlaster owners.");
    consoleWriteLine(
        " If you have a SB and its IO is 220h and IRQ is 7, just press enter 3 times!");

    consoleWrite(" So, tell me do you have SoundBlaster [Y/n]:");
    soundEnabled = true;
    const uint8_t answer = readKey();
    if (answer == 'n' || answer == 'N') {
        soundEnabled = false;
    }
    consoleWriteLine();
    if (!soundEnabled) {
        return;
    }

    consoleWrite(" Tell me yer SB's IO-address [210h=1,220h=2,...]:");
    driverSetBasePort(portForKey(readKey()));
    consoleWriteLine();

    consoleWrite(" OK. Now tell me yer SB's IRQ setting [1,2,...7]:");
    driverSetIrq(irqForKey(readKey()));
    consoleWriteLine();

    consoleWriteLine(" Thanx!");
}

void resetSetupDialogue()
{
    soundEnabled = false;
}
