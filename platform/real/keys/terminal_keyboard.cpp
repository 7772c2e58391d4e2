// Keys typed into the terminal: read as they arrive, decoded, and put into
// the BIOS buffer as the keyboard interrupt would.
#include "platform/real/keys/terminal_keyboard.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "platform/machine/machine.h"
#include "platform/real/display/window.h"
#include "platform/real/keys/terminal_keys.h"
#include "platform/real/terminal/console_terminal.h"

namespace {

// Longer than any key's sequence.
uint8_t pendingBytes[64];
size_t pendingCount = 0;
uint64_t lastBytesArrived = 0;
bool inputEnded = false;

void deliver(const real_pc::TerminalKey& key)
{
    switch (key.kind) {
    case real_pc::TerminalKeyKind::key:
        if (!machine::keyboardPauseTakesKey()) {
            machine::biosKeyPush(key.key.character, key.key.scanCode);
        }
        break;
    case real_pc::TerminalKeyKind::ctrlBreak:
        machine::keyboardPauseTakesKey();
        machine::biosNoteCtrlBreak();
        break;
    case real_pc::TerminalKeyKind::toggleFullScreen:
        real_pc::windowToggleFullScreen();
        break;
    case real_pc::TerminalKeyKind::screenshot:
        real_pc::windowScreenshot();
        break;
    case real_pc::TerminalKeyKind::none:
        break;
    }
}

void decodePending(uint64_t now)
{
    const bool waitedLongEnough = now - lastBytesArrived >= real_pc::kEscapeWaitNanoseconds;
    const bool nothingMoreComing =
        inputEnded || waitedLongEnough || pendingCount == sizeof pendingBytes;
    size_t at = 0;
    while (at < pendingCount) {
        real_pc::TerminalKey key;
        const size_t length = real_pc::decodeTerminalKey(pendingBytes + at, pendingCount - at,
                                                         nothingMoreComing, &key);
        if (length == 0) {
            break;
        }
        deliver(key);
        at += length;
    }
    std::memmove(pendingBytes, pendingBytes + at, pendingCount - at);
    pendingCount -= at;
}

// True when bytes arrived; false when there are none now or none ever more.
bool readWhatArrived(int descriptor, uint64_t now)
{
    pollfd ready{descriptor, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0 || (ready.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        return false;
    }
    const ssize_t count =
        read(descriptor, pendingBytes + pendingCount, sizeof pendingBytes - pendingCount);
    if (count > 0) {
        pendingCount += static_cast<size_t>(count);
        lastBytesArrived = now;
        return true;
    }
    if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        // End of a file or pipe, or a terminal that has hung up.
        inputEnded = true;
    }
    return false;
}

} // namespace

namespace real_pc {

void terminalKeysPoll(uint64_t now)
{
    const int descriptor = terminalKeysDescriptor();
    if (descriptor >= 0) {
        while (pendingCount < sizeof pendingBytes && readWhatArrived(descriptor, now)) {
            decodePending(now);
        }
    }
    decodePending(now);
}

int terminalKeysDescriptor()
{
    return inputEnded ? -1 : terminalInputDescriptor();
}

uint64_t terminalKeysDeadline()
{
    return pendingCount == 0 ? 0 : lastBytesArrived + kEscapeWaitNanoseconds;
}

} // namespace real_pc
