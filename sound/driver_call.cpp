/*
 * Each wrapper puts its argument, if it has one, in AX or ES:DI of one shared register block, then
 * the function number in BX, and far-calls the loaded driver image, which answers in the same
 * block.
 */
#include "platform/pc.h"
#include "sound/voice_driver.h"

FarCallRegisters DriverRegisters;

namespace {

void callFunction(DriverFunction function)
{
    DriverRegisters.bx = static_cast<uint16_t>(function);
    driverCall();
}

} // namespace

void driverCall()
{
    farCall(VoiceDriver.image, VoiceDriver.imageBytes, DriverRegisters);
}

void driverSetBasePort(uint16_t port)
{
    DriverRegisters.ax = port;
    callFunction(DriverFunction::SetBasePort);
}

void driverSetIrq(uint16_t irq)
{
    DriverRegisters.ax = irq;
    callFunction(DriverFunction::SetIrq);
}

// AX goes in as the previous call left it; only AL of the answer counts.
uint8_t driverInit()
{
    callFunction(DriverFunction::Init);
    return static_cast<uint8_t>(DriverRegisters.ax & 0xFF);
}

void driverSpeaker(bool on)
{
    DriverRegisters.ax = on ? 1 : 0;
    callFunction(DriverFunction::Speaker);
}

void driverSetStatusWord(FarPointer address)
{
    DriverRegisters.esDi = address;
    callFunction(DriverFunction::SetStatusWord);
}

// Playing goes on after the return, so the block must stay allocated until driverTerminate.
void driverPlay(FarPointer block)
{
    DriverRegisters.esDi = block;
    callFunction(DriverFunction::Play);
}

void driverTerminate()
{
    callFunction(DriverFunction::Terminate);
}

// Makes no driver call, so a playing driver needs driverTerminate first, while its image is still
// known.
void resetVoiceDriver()
{
    DriverRegisters = FarCallRegisters{};
    VoiceDriver = LoadedVoiceDriver{};
}
