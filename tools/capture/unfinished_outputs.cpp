#include "tools/capture/unfinished_outputs.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/syscall.h>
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

// The signals whose default action ends the process, each with its name for
// the line and whether it leaves a core; the real-time ones come after.
// SIGPIPE is ignored instead: a reader gone is a failed write.
struct Stop {
    int signal;
    const char* name;
    bool core;
};
constexpr Stop kStops[] = {
    {SIGINT, "SIGINT", false},       {SIGTERM, "SIGTERM", false},     {SIGHUP, "SIGHUP", false},
    {SIGALRM, "SIGALRM", false},     {SIGUSR1, "SIGUSR1", false},     {SIGUSR2, "SIGUSR2", false},
    {SIGPROF, "SIGPROF", false},     {SIGVTALRM, "SIGVTALRM", false}, {SIGPWR, "SIGPWR", false},
    {SIGSTKFLT, "SIGSTKFLT", false}, {SIGIO, "SIGIO", false},         {SIGQUIT, "SIGQUIT", true},
    {SIGILL, "SIGILL", true},        {SIGTRAP, "SIGTRAP", true},      {SIGABRT, "SIGABRT", true},
    {SIGBUS, "SIGBUS", true},        {SIGFPE, "SIGFPE", true},        {SIGSEGV, "SIGSEGV", true},
    {SIGXCPU, "SIGXCPU", true},      {SIGXFSZ, "SIGXFSZ", true},      {SIGSYS, "SIGSYS", true},
};

// Every signal the handler may take, for holding them off.
sigset_t caught;
// What each signal did before, for one that leaves a core to do again.
struct sigaction before[NSIG];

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

void sayNumber(int number)
{
    char digits[12];
    char* at = digits + sizeof digits;
    *--at = '\0';
    do {
        *--at = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    say(at);
}

// The signal's name: a real-time one counted from the nearer end, as the
// shell's kill -l names them (SIGRTMIN+1, SIGRTMAX-1).
void sayName(int signal)
{
    for (const Stop& stop : kStops) {
        if (stop.signal == signal) {
            say(stop.name);
            return;
        }
    }
    const int fromFirst = signal - SIGRTMIN;
    const int fromLast = SIGRTMAX - signal;
    say(fromFirst <= (SIGRTMAX - SIGRTMIN) / 2 ? "SIGRTMIN" : "SIGRTMAX");
    const int offset = fromFirst <= (SIGRTMAX - SIGRTMIN) / 2 ? fromFirst : fromLast;
    if (offset > 0) {
        say(fromFirst <= (SIGRTMAX - SIGRTMIN) / 2 ? "+" : "-");
        sayNumber(offset);
    }
}

bool leavesCore(int signal)
{
    for (const Stop& stop : kStops) {
        if (stop.signal == signal) {
            return stop.core;
        }
    }
    return false;
}

// Only what a signal handler may do: unlink, write, sigaction, raise and
// _exit. The list is changed with the stops held off in the main thread
// only, so a stop that lands in a thread of the encoders is handed on to it.
void stopped(int signal)
{
    const pid_t process = getpid();
    if (static_cast<pid_t>(syscall(SYS_gettid)) != process) {
        syscall(SYS_tgkill, process, process, signal);
        return;
    }
    for (const Slot& slot : slots) {
        if (slot.used && !slot.temporary.empty()) {
            unlink(slot.temporary.c_str());
        }
    }
    say(onTerminal ? "\nintro-capture: stopped by " : "intro-capture: stopped by ");
    sayName(signal);
    bool anyUnwritten = false;
    for (const Slot& slot : slots) {
        if (slot.used && slot.named) {
            say(anyUnwritten ? ", " : "; not written: ");
            say(slot.name.c_str());
            anyUnwritten = true;
        }
    }
    say("\n");
    if (leavesCore(signal)) {
        // Held off until the handler returns, then done as before.
        sigaction(signal, &before[signal], nullptr);
        raise(signal);
        return;
    }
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
    std::vector<int> signals;
    for (const Stop& stop : kStops) {
        signals.push_back(stop.signal);
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        signals.push_back(signal);
    }
    for (const int signal : signals) {
        sigaddset(&caught, signal);
    }
    struct sigaction action {};
    action.sa_handler = stopped;
    action.sa_mask = caught;
    // A signal ignored from the start (nohup's SIGHUP) stays ignored.
    for (const int signal : signals) {
        if (sigaction(signal, nullptr, &before[signal]) == 0 &&
            before[signal].sa_handler != SIG_IGN) {
            sigaction(signal, &action, nullptr);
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
