#include "tools/capture/unfinished_outputs.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Slot {
    bool used = false;
    bool named = false;
    bool whole = false;
    std::string name;
    std::string temporary;
    std::string target;
};

// Read by the handler, so changed only with the stops held off.
std::vector<Slot> slots;
std::vector<int> freeSlots;

// Ctrl-C, SIGTERM and SIGHUP, and the other signals that end a process by
// default without a core; those that leave a core are a fault's, and keep
// it as it was. Each with its name for the line.
struct Stop {
    int signal;
    const char* name;
};
constexpr Stop kStops[] = {{SIGINT, "SIGINT"},       {SIGTERM, "SIGTERM"},     {SIGHUP, "SIGHUP"},
                           {SIGALRM, "SIGALRM"},     {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"},
                           {SIGPROF, "SIGPROF"},     {SIGVTALRM, "SIGVTALRM"}, {SIGPWR, "SIGPWR"},
                           {SIGSTKFLT, "SIGSTKFLT"}, {SIGIO, "SIGIO"}};

// Every signal the handler takes, for holding them off.
sigset_t caught;

// On a terminal the line starts a line of its own, after the progress bar.
bool onTerminal = false;

void say(const char* text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0) {
            return;
        }
        text += written;
        left -= static_cast<size_t>(written);
    }
}

const char* stopName(int signal)
{
    for (const Stop& stop : kStops) {
        if (stop.signal == signal) {
            return stop.name;
        }
    }
    return "a signal";
}

// Only what a signal handler may do: unlink, write and _exit.
void stopped(int signal)
{
    for (const Slot& slot : slots) {
        if (slot.used && !slot.temporary.empty()) {
            unlink(slot.temporary.c_str());
        }
    }
    say(onTerminal ? "\nintro-capture: stopped by " : "intro-capture: stopped by ");
    say(stopName(signal));
    bool anyUnwritten = false;
    for (const Slot& slot : slots) {
        if (slot.used && slot.named) {
            say(anyUnwritten ? ", " : "; not written: ");
            say(slot.name.c_str());
            anyUnwritten = true;
        }
    }
    say("\n");
    _exit(128 + signal);
}

void forgetAll()
{
    slots.clear();
    freeSlots.clear();
}

bool noted(int slot)
{
    return slot >= 0 && static_cast<size_t>(slot) < slots.size() && slots[slot].used;
}

} // namespace

namespace unfinished_outputs {

StopsHeld::StopsHeld()
{
    sigprocmask(SIG_BLOCK, &caught, &before_);
}

StopsHeld::~StopsHeld()
{
    sigprocmask(SIG_SETMASK, &before_, nullptr);
}

void catchStops()
{
    onTerminal = isatty(STDERR_FILENO) == 1;
    sigemptyset(&caught);
    for (const Stop& stop : kStops) {
        sigaddset(&caught, stop.signal);
    }
    struct sigaction action {};
    action.sa_handler = stopped;
    action.sa_mask = caught;
    // A signal ignored from the start (nohup's SIGHUP) stays ignored.
    for (const Stop& stop : kStops) {
        struct sigaction before {};
        if (sigaction(stop.signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            sigaction(stop.signal, &action, nullptr);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
}

int begun(const std::string& name, bool named, const std::string& temporary,
          const std::string& target)
{
    const StopsHeld held;
    int slot = 0;
    if (freeSlots.empty()) {
        slot = static_cast<int>(slots.size());
        slots.emplace_back();
    } else {
        slot = freeSlots.back();
        freeSlots.pop_back();
    }
    slots[slot] = Slot{true, named, false, name, temporary, target};
    return slot;
}

void whole(int slot)
{
    if (noted(slot)) {
        slots[slot].whole = true;
    }
}

void done(int slot)
{
    if (!noted(slot)) {
        return;
    }
    const StopsHeld held;
    slots[slot].used = false;
    slots[slot].temporary.clear();
    freeSlots.push_back(slot);
}

bool inPlace(std::string& why)
{
    const StopsHeld held;
    bool renamed = true;
    for (Slot& slot : slots) {
        if (!slot.used || !slot.whole || slot.temporary.empty()) {
            continue;
        }
        if (std::rename(slot.temporary.c_str(), slot.target.c_str()) != 0) {
            why = "cannot write " + slot.name + ": " + std::strerror(errno);
            renamed = false;
            break;
        }
        slot.used = false;
    }
    if (!renamed) {
        removeAll();
    }
    forgetAll();
    return renamed;
}

void removeAll()
{
    const StopsHeld held;
    for (const Slot& slot : slots) {
        if (slot.used && !slot.temporary.empty()) {
            unlink(slot.temporary.c_str());
        }
    }
    forgetAll();
}

} // namespace unfinished_outputs
