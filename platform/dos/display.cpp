// The VGA and its ROM: the mode switch and the retrace bit. The display
// window and the colour table's ports are reached inline (inline_pc.h).
#include <cstdint>

#include "platform/dos/dos_pc.h"
#include "platform/pc.h"

namespace dos {

uint8_t videoMode = kModeText80x25;

} // namespace dos

namespace {

constexpr uint16_t kInputStatusPort = 0x3DA;
constexpr uint8_t kVerticalRetraceBit = 0x08;

uint8_t in(uint16_t port)
{
    uint8_t value = 0;
    asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

} // namespace

// Video service 00h: INT 10h, AH = 00h, AL = mode. Some ROMs lose BP here.
void setVideoMode(uint8_t mode)
{
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 :
                 : "a"(uint16_t{mode})
                 : "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
    dos::videoMode = mode;
    dos::consoleFollowModeSwitch();
}

bool inRetrace()
{
    dos::noteShowEvent(ProgramEvent::retracePoll);
    return (in(kInputStatusPort)&kVerticalRetraceBit) != 0;
}
