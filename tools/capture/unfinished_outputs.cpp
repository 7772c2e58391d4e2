#include "tools/capture/unfinished_outputs.h"

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// More than a capture ever has open at once: five files and a frame of
// each folder.
constexpr int kSlots = 16;
constexpr size_t kPathBytes = 4096;

struct Slot {
    bool used = false;
    char name[kPathBytes];
    char temporary[kPathBytes];
};

// Read by the handler, so written only with the stops held off.
Slot slots[kSlots];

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
    bool anyUnwritten = false;
    for (const Slot& slot : slots) {
        if (slot.used && slot.temporary[0] != '\0') {
            unlink(slot.temporary);
        }
    }
    say(onTerminal ? "\nintro-capture: stopped by " : "intro-capture: stopped by ");
    say(stopName(signal));
    for (const Slot& slot : slots) {
        if (slot.used) {
            say(anyUnwritten ? ", " : "; not written: ");
            say(slot.name);
            anyUnwritten = true;
        }
    }
    say("\n");
    _exit(128 + signal);
}

void copied(char* to, const std::string& from)
{
    const size_t length = from.size() < kPathBytes - 1 ? from.size() : kPathBytes - 1;
    std::memcpy(to, from.data(), length);
    to[length] = '\0';
}

} // namespace

namespace unfinished_outputs {

StopsHeld::StopsHeld()
{
    sigset_t stops;
    sigemptyset(&stops);
    for (const Stop& stop : kStops) {
        sigaddset(&stops, stop.signal);
    }
    sigprocmask(SIG_BLOCK, &stops, &before_);
}

StopsHeld::~StopsHeld()
{
    sigprocmask(SIG_SETMASK, &before_, nullptr);
}

void catchStops()
{
    onTerminal = isatty(STDERR_FILENO) == 1;
    struct sigaction action {};
    action.sa_handler = stopped;
    sigemptyset(&action.sa_mask);
    for (const Stop& stop : kStops) {
        sigaddset(&action.sa_mask, stop.signal);
    }
    // A signal ignored from the start (nohup's SIGHUP) stays ignored.
    for (const Stop& stop : kStops) {
        struct sigaction before {};
        if (sigaction(stop.signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            sigaction(stop.signal, &action, nullptr);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
}

int begun(const std::string& name, const std::string& temporary)
{
    if (name.size() >= kPathBytes || temporary.size() >= kPathBytes) {
        return -1;
    }
    const StopsHeld held;
    for (int i = 0; i < kSlots; ++i) {
        if (!slots[i].used) {
            copied(slots[i].name, name);
            copied(slots[i].temporary, temporary);
            slots[i].used = true;
            return i;
        }
    }
    return -1;
}

bool renamedOver(int slot, const std::string& temporary, const std::string& target)
{
    const StopsHeld held;
    const bool renamed = std::rename(temporary.c_str(), target.c_str()) == 0;
    if (renamed && slot >= 0) {
        slots[slot].used = false;
    }
    return renamed;
}

void done(int slot)
{
    if (slot < 0) {
        return;
    }
    const StopsHeld held;
    slots[slot].used = false;
}

} // namespace unfinished_outputs
