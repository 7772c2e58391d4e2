// Keys typed into the terminal: read as they arrive, decoded, and put into
// the BIOS buffer as the keyboard interrupt would.
#include "platform/real/keys/terminal_keyboard.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "platform/machine/machine.h"
#include "platform/real/keys/terminal_keys.h"
#include "platform/real/terminal/console_terminal.h"

namespace {

// Longer than any key's sequence.
uint8_t pendingBytes[64];
size_t pendingCount = 0;
uint64_t lastBytesArrived = 0;
bool inputEnded = false;
// For input that is not a terminal: whether a key may be read from it now.
bool keyWanted = false;
// The window's keys of the poll under way.
real_pc::TerminalWindowKeys windowKeys;

bool typedAhead()
{
    return !real_pc::terminalHasKeyboard();
}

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
        ++windowKeys.fullScreenToggles;
        break;
    case real_pc::TerminalKeyKind::screenshot:
        ++windowKeys.screenshots;
        break;
    case real_pc::TerminalKeyKind::none:
        break;
    }
}

// Gives the number of keys delivered, bytes of no key not counted.
int decodePending(uint64_t now)
{
    const bool waitedLongEnough = now - lastBytesArrived >= real_pc::kEscapeWaitNanoseconds;
    const bool nothingMoreComing =
        inputEnded || waitedLongEnough || pendingCount == sizeof pendingBytes;
    size_t at = 0;
    int delivered = 0;
    while (at < pendingCount) {
        real_pc::TerminalKey key;
        const size_t length = real_pc::decodeTerminalKey(pendingBytes + at, pendingCount - at,
                                                         nothingMoreComing, &key);
        if (length == 0) {
            break;
        }
        deliver(key);
        delivered += key.kind == real_pc::TerminalKeyKind::none ? 0 : 1;
        at += length;
    }
    std::memmove(pendingBytes, pendingBytes + at, pendingCount - at);
    pendingCount -= at;
    return delivered;
}

// True when bytes arrived, at most the given count; false when there are
// none now or none ever more.
bool readWhatArrived(int descriptor, uint64_t now, size_t most)
{
    pollfd ready{descriptor, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0 || (ready.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        return false;
    }
    const ssize_t count = read(descriptor, pendingBytes + pendingCount,
                               std::min(most, sizeof pendingBytes - pendingCount));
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

TerminalWindowKeys terminalKeysPoll(uint64_t now)
{
    windowKeys = {};
    const int descriptor = terminalKeysDescriptor();
    if (descriptor >= 0 && !typedAhead()) {
        while (pendingCount < sizeof pendingBytes &&
               readWhatArrived(descriptor, now, sizeof pendingBytes)) {
            decodePending(now);
        }
    } else if (descriptor >= 0) {
        // A byte at a time, up to the end of one key; never more than the
        // buffer's worth in one poll, should the input hold no keys at all.
        for (size_t bytes = 0; bytes < sizeof pendingBytes && keyWanted; ++bytes) {
            if (!readWhatArrived(descriptor, now, 1)) {
                break;
            }
            keyWanted = decodePending(now) == 0;
        }
    }
    if (decodePending(now) > 0) {
        keyWanted = false;
    }
    return windowKeys;
}

void terminalKeyWanted()
{
    keyWanted = true;
}

int terminalKeysDescriptor()
{
    if (inputEnded || (typedAhead() && !keyWanted)) {
        return -1;
    }
    return terminalInputDescriptor();
}

uint64_t terminalKeysDeadline()
{
    return pendingCount == 0 ? 0 : lastBytesArrived + kEscapeWaitNanoseconds;
}

} // namespace real_pc
