// The voice driver's costs: the machine calls serviceInterrupts on every
// move of its clock, so an idle driver must cost next to nothing, and a
// playing one a little each frame; and the decoder's speed over a music
// block's worth of data.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/machine/machine.h"
#include "platform/machine/refresh_timing.h"
#include "platform/machine/voice/voc_decoder.h"
#include "platform/pc.h"

namespace {

std::vector<uint8_t> soundBlock(uint8_t packing, size_t dataBytes)
{
    const uint32_t length = static_cast<uint32_t>(dataBytes + 2);
    std::vector<uint8_t> block{1,
                               static_cast<uint8_t>(length),
                               static_cast<uint8_t>(length >> 8),
                               static_cast<uint8_t>(length >> 16),
                               165,
                               packing};
    for (size_t i = 0; i < dataBytes; ++i) {
        block.push_back(static_cast<uint8_t>(128 + (i * 37) % 61 - 30));
    }
    block.push_back(0);
    return block;
}

// The driver's image: our mark with its own length, the 28 bytes it gives.
constexpr char kImage[] = "VORKELUND voice driver 00028";
FarPointer imageEntry;

void storeImage()
{
    memAllocate(sizeof kImage - 1, &imageEntry);
    for (size_t i = 0; i < sizeof kImage - 1; ++i) {
        memByte(FarPointer{imageEntry.segment, static_cast<uint16_t>(i)}) =
            static_cast<uint8_t>(kImage[i]);
    }
}

void callDriver(uint16_t function, uint16_t ax = 0, FarPointer esDi = {})
{
    FarCallRegisters registers;
    registers.ax = ax;
    registers.bx = function;
    registers.esDi = esDi;
    farCall(imageEntry, sizeof kImage - 1, registers);
}

void BM_ServiceInterruptsWhileIdle(benchmark::State& state)
{
    headless::powerOn();
    storeImage();
    callDriver(3);
    for (auto _ : state) {
        machine::serviceInterrupts();
    }
}
BENCHMARK(BM_ServiceInterruptsWhileIdle);

// One frame's worth of playing: the clock moves a refresh on, and the driver
// catches up with it.
void BM_ServiceInterruptsPerFramePlaying(benchmark::State& state)
{
    headless::powerOn();
    storeImage();
    static uint16_t status = 0;
    callDriver(3);
    callDriver(4, 1);
    callDriver(5, 0, dataSegmentAddress(status));
    const std::vector<uint8_t> data = soundBlock(0, 60000);
    FarPointer block;
    memAllocate(static_cast<uint16_t>(data.size()), &block);
    for (size_t i = 0; i < data.size(); ++i) {
        memByte(FarPointer{static_cast<uint16_t>(block.segment + i / 16),
                           static_cast<uint16_t>(i % 16)}) = data[i];
    }
    const uint64_t start = machine::nowNanoseconds();
    uint64_t refresh = 0;
    callDriver(6, 0, block);
    for (auto _ : state) {
        if (status == 0) {
            callDriver(6, 0, block);
        }
        ++refresh;
        machine::sleepUntilNanoseconds(start + refresh_timing::refreshStartNanoseconds(refresh));
        machine::serviceInterrupts();
    }
}
BENCHMARK(BM_ServiceInterruptsPerFramePlaying);

void BM_DecodeBlock(benchmark::State& state)
{
    const std::vector<uint8_t> data = soundBlock(static_cast<uint8_t>(state.range(0)), 20000);
    int16_t out[1024];
    for (auto _ : state) {
        voice::VocDecoder decoder(data.data(), data.size());
        int64_t frames = 0;
        for (;;) {
            const voice::VocOutput output = decoder.next(out, 1024);
            if (output.event == voice::VocEvent::end) {
                break;
            }
            frames += output.frames;
        }
        benchmark::DoNotOptimize(frames);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 20000);
}
BENCHMARK(BM_DecodeBlock)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

} // namespace
