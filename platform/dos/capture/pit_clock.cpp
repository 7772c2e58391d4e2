// Channel 0 counts down from 65,536 and, at 0, raises IRQ 0, whose handler
// adds one to the BIOS tick count at 0040:006Ch. Between the two a count
// read just after the wrap and a tick count not yet raised would be a whole
// interrupt behind: the interrupt controller's request bit says so.
#include "platform/dos/capture/pit_clock.h"

#include <cstdint>

namespace {

constexpr uint16_t kChannel0Port = 0x40;
constexpr uint16_t kModePort = 0x43;
constexpr uint8_t kChannel0Mode2 = 0x34;
constexpr uint8_t kLatchChannel0 = 0x00;
constexpr uint16_t kPicCommandPort = 0x20;
constexpr uint8_t kReadRequests = 0x0A;

void out(uint16_t port, uint8_t value)
{
    asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}

uint8_t in(uint16_t port)
{
    uint8_t value = 0;
    asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

// The BIOS data area's tick count, through GS (FS is the display window's).
uint32_t biosTicks()
{
    uint32_t ticks = 0;
    asm volatile("movw $0x40, %%ax\n\t"
                 "movw %%ax, %%gs\n\t"
                 "movl %%gs:0x6C, %0"
                 : "=r"(ticks)
                 :
                 : "eax");
    return ticks;
}

} // namespace

namespace pit_clock {

void start()
{
    asm volatile("cli");
    out(kModePort, kChannel0Mode2);
    out(kChannel0Port, 0);
    out(kChannel0Port, 0);
    asm volatile("sti");
}

uint32_t now()
{
    asm volatile("cli");
    out(kModePort, kLatchChannel0);
    const uint8_t low = in(kChannel0Port);
    const uint8_t high = in(kChannel0Port);
    const uint32_t bios = biosTicks();
    out(kPicCommandPort, kReadRequests);
    const bool irq0Waiting = (in(kPicCommandPort)&1) != 0;
    asm volatile("sti");
    // A count of 0 is the 65,536 the channel reloads.
    const uint32_t left = (uint32_t{high} << 8 | low) == 0 ? 65536u : (uint32_t{high} << 8 | low);
    // A waiting interrupt with a count still high came from the wrap before
    // the latch; with a count near 0 the wrap came after it.
    const uint32_t interrupts = bios + (irq0Waiting && left > 32768 ? 1 : 0);
    return interrupts * 65536u + (65536u - left);
}

} // namespace pit_clock
