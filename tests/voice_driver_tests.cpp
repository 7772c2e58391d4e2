// Our voice driver on the headless PC, called the way the intro calls it:
// a far call with the function in BX. Time is the PC's virtual clock; at
// time constant 156 every sample lasts exactly 100 us.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/headless/voice_recorder.h"
#include "platform/machine/machine.h"
#include "platform/pc.h"
#include "platform/voice_driver_mark.h"
#include "tests/support/voice_data.h"

namespace {

using namespace voicedata;

// Our drivers' mark with the length it gives, as both drivers begin it.
std::string signature(size_t driverBytes)
{
    // One byte more than the digits, for the terminating zero; snprintf cuts rather than writes
    // past it. 30 becomes "00030".
    char length[voice_driver_mark::kLengthDigits + 1];
    std::snprintf(length, sizeof length, "%05zu", driverBytes);
    return std::string(voice_driver_mark::kMark) + " " + length;
}

// The time constant is 256 less the microseconds a sample lasts: 256 - 156 = 100 us, and the 206
// used further down gives 50 us.
constexpr uint64_t kSampleNs = 100000; // time constant 156: 10 kHz
// 50 whole samples after power-on, so that a time counted from the block's start cannot pass for
// one counted from zero.
constexpr uint64_t kStartNs = 5000000;

// Each test gets a PC just switched on with a driver image in its memory, but a card not yet
// initialised: a test may install another card or call the driver too early before it uses
// startCard(). After that, store() puts voice data where the driver can read it, function 6 plays
// it, and advanceTo() moves the clock so that the status word and the recording can be checked at
// exact times.
class VoiceDriver : public testing::Test {
  protected:
    // Power comes first: the image lives in the memory of the PC just switched on, so a test that
    // powers on again has to store it again.
    void SetUp() override
    {
        headless::powerOn();
        storeDriverImage();
    }

    // A whole image of ours, as the loader leaves it: the mark and its own
    // length, nothing else.
    void storeDriverImage()
    {
        // The signature is the whole image, so the length written in it must be the signature's
        // own, or the first far call would refuse the driver.
        const std::string image = signature(voice_driver_mark::kSignatureBytes);
        driverEntry = store(Bytes(image.begin(), image.end()));
        driverBytes = static_cast<uint16_t>(image.size());
    }

    // Returns AX as the driver left it. A function that answers nothing hands back the ax passed
    // in, so a test that must tell an answer from an untouched register passes a value the driver
    // would not answer.
    uint16_t call(uint16_t function, uint16_t ax = 0, FarPointer esDi = {})
    {
        FarCallRegisters registers;
        registers.ax = ax;
        registers.bx = function;
        registers.esDi = esDi;
        farCall(driverEntry, driverBytes, registers);
        return registers.ax;
    }

    // The card as the intro sets it up before its first block.
    void startCard()
    {
        // Only the low byte says whether the card is ready; the high byte may hold something else,
        // as the 0x0100 init case shows. Function 4 then turns the speaker on, and function 5
        // tells the driver where the status word is.
        ASSERT_EQ(call(3) & 0xFF, 0);
        call(4, 1);
        call(5, 0, dataSegmentAddress(status));
    }

    // A blockBytes of 0 takes the data's own size. The block's size matters to the tests, because
    // the driver stops reading at its end even where the voice data has no terminator. Nothing
    // here frees the block.
    FarPointer store(const Bytes& data, uint16_t blockBytes = 0)
    {
        FarPointer block;
        EXPECT_TRUE(
            memAllocate(blockBytes != 0 ? blockBytes : static_cast<uint16_t>(data.size()), &block));
        for (size_t i = 0; i < data.size(); ++i) {
            // The offset is cut to 16 bits without a carry into the segment, so the data must end
            // before the segment does.
            memByte(FarPointer{block.segment, static_cast<uint16_t>(block.offset + i)}) = data[i];
        }
        return block;
    }

    // Takes a time since power-on, not a duration. The clock moves first, so that the interrupts
    // serviced next see the new time.
    void advanceTo(uint64_t nanoseconds)
    {
        machine::sleepUntilNanoseconds(nanoseconds);
        machine::serviceInterrupts();
    }

    // The driver writes this word through the address given to function 5, which the compiler
    // cannot see from here; the atomic load reads what is there now.
    uint16_t statusNow() { return std::atomic_ref<uint16_t>(status).load(); }

    // The driver's from function 5 on, until function 9 makes it let go.
    uint16_t status = 0;
    FarPointer driverEntry;
    uint16_t driverBytes = 0;
};

// The card's four values are its port, its IRQ, whether the host has an audio output, and the
// answer it is told to give to function 3, where 0 leaves that to the port and IRQ.
struct InitCase {
    const char* name;
    headless::SoundCardSettings card;
    // When false, functions 1 and 2 are not called and port and irq below go unused: the driver
    // stays on its defaults.
    bool setPortAndIrq;
    uint16_t port;
    uint16_t irq;
    // The whole AX after function 3: 0 for ready, 1 for a wrong port, 2 for a wrong IRQ, or the
    // value the card was told to give.
    uint16_t answer;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in InitCase's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const InitCase& initCase, std::ostream* out)
{
    *out << initCase.name;
}

class VoiceDriverInit : public VoiceDriver, public testing::WithParamInterface<InitCase> {};

TEST_P(VoiceDriverInit, AnswersWhetherTheCardIsReady)
{
    // Installed after SetUp's power-on, which would put the default card back.
    headless::installSoundCard(GetParam().card);
    if (GetParam().setPortAndIrq) {
        call(1, GetParam().port);
        call(2, GetParam().irq);
    }
    // 0xABCD goes in so that a driver which set only the low byte would show: 0xAB00 is not 0.
    EXPECT_EQ(call(3, 0xABCD), GetParam().answer);
}

// In CardElsewhereButDefaultsGiven both port and IRQ are wrong and the answer is 1, so the port is
// judged first. The names become parts of test names, which GoogleTest allows only letters and
// digits here.
INSTANTIATE_TEST_SUITE_P(
    Cards, VoiceDriverInit,
    testing::Values(
        InitCase{"DefaultsMatchTheDefaultCard", {}, false, 0, 0, 0},
        InitCase{"DialogueDefaults", {}, true, 0x220, 7, 0},
        InitCase{"WrongPort", {}, true, 0x240, 7, 1}, InitCase{"WrongIrq", {}, true, 0x220, 5, 2},
        InitCase{"CardElsewhere", {0x240, 5, true, 0}, true, 0x240, 5, 0},
        InitCase{"CardElsewhereButDefaultsGiven", {0x240, 5, true, 0}, true, 0x220, 7, 1},
        InitCase{"NoAudioOutputStillReady", {0x220, 7, false, 0}, true, 0x220, 7, 0},
        InitCase{"ToldToAnswerWithAHighByte", {0x220, 7, true, 0x0100}, true, 0x220, 7, 0x0100},
        InitCase{"ToldToFail", {0x220, 7, true, 0x0001}, true, 0x220, 7, 1}),
    [](const testing::TestParamInfo<InitCase>& info) { return info.param.name; });

TEST_F(VoiceDriver, StatusWordStaysSetUntilTheLastSampleHasBeenHeard)
{
    startCard();
    const FarPointer block = store(join({soundData(156, 0, Bytes(40, 0x90)), terminator()}));
    advanceTo(kStartNs);
    EXPECT_EQ(call(6, 0, block), 0);
    EXPECT_NE(statusNow(), 0);

    // 5 ms + 40 * 100 us = 9 ms. One nanosecond earlier the last sample is still sounding, so the
    // word must still be set.
    const uint64_t end = kStartNs + 40 * kSampleNs;
    advanceTo(end - 1);
    EXPECT_NE(statusNow(), 0);
    EXPECT_TRUE(headless::blockEnds().empty());
    advanceTo(end);
    EXPECT_EQ(statusNow(), 0);
    ASSERT_EQ(headless::blockEnds().size(), 1u);
    EXPECT_EQ(headless::blockEnds()[0].timeNanoseconds, end);
}

TEST_F(VoiceDriver, RecordsWhatHasBeenHeardAtTheBlocksOwnTime)
{
    startCard();
    const FarPointer block = store(soundData(156, 0, {0x81, 0x82, 0x83, 0x84, 0x85}));
    advanceTo(kStartNs);
    call(6, 0, block);
    // Halfway through the fourth sample: only the three heard to their end may be in the
    // recording.
    advanceTo(kStartNs + 3 * kSampleNs + kSampleNs / 2);

    EXPECT_EQ(headless::playedAudioRate(), 10000u);
    // The recording counts from power-on, so 5 ms / 100 us = 50 silent samples come before the
    // block.
    const size_t lead = kStartNs / kSampleNs;
    std::vector<int16_t> expected(lead, 0);
    // Samples are unsigned bytes around 128 and are recorded as 16 bits: 0x81 gives (129 - 128) *
    // 256 = 256.
    expected.insert(expected.end(), {256, 512, 768});
    EXPECT_EQ(headless::playedAudio(), expected);

    // Long after the block's end the recording still stops at its last sample: the silence that
    // follows adds nothing.
    advanceTo(kStartNs + 100 * kSampleNs);
    expected.insert(expected.end(), {1024, 1280});
    EXPECT_EQ(headless::playedAudio(), expected);
}

// Far longer than the pieces the driver decodes at a time.
TEST_F(VoiceDriver, ALongBlockIsHeardWhole)
{
    startCard();
    Bytes samples(5000);
    std::vector<int16_t> expected(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // The byte wraps at 256, so i = 37 gives 259 - 256 = 3, expected as -125 * 256 = -32000.
        // As 7 is odd, all 256 values come by before the pattern repeats, and a piece decoded from
        // the wrong place would show.
        samples[i] = static_cast<uint8_t>(i * 7);
        expected[i] = static_cast<int16_t>((samples[i] - 128) * 256);
    }
    call(6, 0, store(soundData(156, 0, samples)));
    advanceTo(samples.size() * kSampleNs);
    EXPECT_EQ(headless::playedAudio(), expected);
    EXPECT_EQ(statusNow(), 0);
}

TEST_F(VoiceDriver, WithTheSpeakerOffTheBlockPlaysOnUnheard)
{
    startCard();
    // startCard() has turned the speaker on. Switched off, it leaves the first two samples as
    // zeros; back on at 200 us, sound resumes with the third sample, not the first.
    call(4, 0);
    const FarPointer block = store(soundData(156, 0, {0x81, 0x82, 0x83, 0x84}));
    call(6, 0, block);
    advanceTo(2 * kSampleNs);
    call(4, 1);
    advanceTo(4 * kSampleNs);
    EXPECT_EQ(headless::playedAudio(), (std::vector<int16_t>{0, 0, 768, 1024}));
    EXPECT_EQ(statusNow(), 0);
}

// Only the host's speakers are missing: the status word keeps the card's
// time, so the program moves on exactly as with sound.
TEST_F(VoiceDriver, WithoutAnAudioOutputTheBlockPlaysOnTimeUnheard)
{
    headless::installSoundCard({0x220, 7, false, 0});
    startCard();
    const FarPointer block = store(join({soundData(156, 0, Bytes(40, 0x90)), terminator()}));
    advanceTo(kStartNs);
    call(6, 0, block);
    const uint64_t end = kStartNs + 40 * kSampleNs;
    advanceTo(end - 1);
    EXPECT_NE(statusNow(), 0);
    advanceTo(end);
    EXPECT_EQ(statusNow(), 0);
    ASSERT_EQ(headless::blockEnds().size(), 1u);
    EXPECT_EQ(headless::blockEnds()[0].timeNanoseconds, end);
    // 9 ms / 100 us = 90 zeros: 50 before the block and 40 in place of its samples.
    EXPECT_EQ(headless::playedAudio(), std::vector<int16_t>(end / kSampleNs, 0));
}

// The length says 100 samples, but the memory block ends after 10 of them.
TEST_F(VoiceDriver, ReadsNoFurtherThanTheMemoryBlockHoldingTheAddress)
{
    startCard();
    Bytes data = soundData(156, 0, Bytes(100, 0xA0));
    // Six bytes of block header and ten samples. 16 is also a multiple of the heap's 8-byte step,
    // so rounding gives the driver no extra bytes to read.
    data.resize(16);
    const FarPointer block = store(data, 16);
    store(Bytes(64, 0xA0)); // more sound right behind it, not to be read
    call(6, 0, block);
    advanceTo(10 * kSampleNs - 1);
    EXPECT_NE(statusNow(), 0);
    advanceTo(10 * kSampleNs);
    EXPECT_EQ(statusNow(), 0);
}

TEST_F(VoiceDriver, PlaysFromTheAddressGivenInsideABlock)
{
    startCard();
    Bytes data(3, 0xEE);
    const Bytes voice = soundData(156, 0, {0x81, 0x82});
    data.insert(data.end(), voice.begin(), voice.end());
    const FarPointer block = store(data);
    // The start moves three bytes in, past the 0xEE filler, while the end is still that of the
    // whole memory block.
    call(6, 0, FarPointer{block.segment, static_cast<uint16_t>(block.offset + 3)});
    advanceTo(2 * kSampleNs);
    EXPECT_EQ(headless::playedAudio(), (std::vector<int16_t>{256, 512}));
    EXPECT_EQ(statusNow(), 0);
}

TEST_F(VoiceDriver, AnAddressInNoBlockPlaysNothingAndEndsAtOnce)
{
    startCard();
    advanceTo(kStartNs);
    // Even with nothing to play, function 6 sets the status word; it is cleared once the clock
    // moves on, and the end is logged at the start time, not a nanosecond later.
    call(6, 0, FarPointer{0x0100, 0});
    EXPECT_NE(statusNow(), 0);
    advanceTo(kStartNs + 1);
    EXPECT_EQ(statusNow(), 0);
    ASSERT_EQ(headless::blockEnds().size(), 1u);
    EXPECT_EQ(headless::blockEnds()[0].timeNanoseconds, kStartNs);
}

TEST_F(VoiceDriver, PlaysNothingBeforeInitOrAfterTerminate)
{
    const FarPointer block = store(soundData(156, 0, {0x81}));
    call(5, 0, dataSegmentAddress(status));
    // 0xAAAA goes in, so the 1 that refuses the block must come from the driver. The status
    // address is already set, so a wrongly started block would show in the word.
    EXPECT_EQ(call(6, 0xAAAA, block), 1);
    EXPECT_EQ(statusNow(), 0);

    startCard();
    call(9);
    EXPECT_EQ(call(6, 0xAAAA, block), 1);
    advanceTo(kStartNs);
    EXPECT_EQ(statusNow(), 0);
    EXPECT_TRUE(headless::playedAudio().empty());
}

// After function 9 the driver writes the status word no more.
TEST_F(VoiceDriver, TerminateStopsTheBlockAndLeavesTheStatusWordAlone)
{
    startCard();
    const FarPointer block = store(soundData(156, 0, Bytes(10, 0x90)));
    call(6, 0, block);
    advanceTo(3 * kSampleNs);
    call(9);
    // Three of the ten samples have been heard. The count must not grow later, and a block stopped
    // this way logs no end.
    const size_t heard = headless::playedAudio().size();
    advanceTo(100 * kSampleNs);
    EXPECT_NE(statusNow(), 0);
    EXPECT_TRUE(headless::blockEnds().empty());
    EXPECT_EQ(headless::playedAudio().size(), heard);
}

TEST_F(VoiceDriver, AMarkerSetsTheStatusWordWhenItIsReached)
{
    startCard();
    const FarPointer block =
        store(join({soundData(156, 0, {0x81, 0x82}), marker(0x0042), soundData(156, 0, {0x83})}));
    call(6, 0, block);
    advanceTo(2 * kSampleNs - 1);
    // The word is 0xFFFF while sound plays, the marker's own value from the moment it is reached,
    // and 0 at the end. The marker takes no time: the last sample still ends at 300 us.
    EXPECT_EQ(statusNow(), 0xFFFF);
    advanceTo(2 * kSampleNs);
    EXPECT_EQ(statusNow(), 0x0042);
    advanceTo(3 * kSampleNs);
    EXPECT_EQ(statusNow(), 0);
}

TEST_F(VoiceDriver, ANewBlockReplacesTheOneThatPlays)
{
    startCard();
    const FarPointer first = store(soundData(156, 0, Bytes(50, 0x90)));
    const FarPointer second = store(soundData(156, 0, {0x81, 0x82}));
    call(6, 0, first);
    advanceTo(3 * kSampleNs);
    call(6, 0, second);
    advanceTo(5 * kSampleNs);
    EXPECT_EQ(statusNow(), 0);
    ASSERT_EQ(headless::blockEnds().size(), 1u);
    // The second block starts at 300 us and lasts two samples. The first, cut off, logs no end of
    // its own, so this is the only entry.
    EXPECT_EQ(headless::blockEnds()[0].timeNanoseconds, 5 * kSampleNs);
    EXPECT_EQ(headless::playedAudio(), (std::vector<int16_t>{0x1000, 0x1000, 0x1000, 256, 512}));
}

// Three samples at 10 kHz, then two at 20 kHz, then one at 10 kHz again.
TEST_F(VoiceDriver, ARateChangeCarriesOnWhereTheSoundBeforeItEnded)
{
    startCard();
    const FarPointer block =
        store(join({soundData(156, 0, {0x81, 0x82, 0x83}), soundData(206, 0, {0x84, 0x85}),
                    soundData(156, 0, {0x86})}));
    call(6, 0, block);
    // 300 us + 2 * 50 us + 100 us = 500 us.
    const uint64_t end = 3 * kSampleNs + 2 * kSampleNs / 2 + kSampleNs;
    advanceTo(end - 1);
    EXPECT_NE(statusNow(), 0);
    advanceTo(end);
    EXPECT_EQ(statusNow(), 0);
    // Recorded at the first rate heard: the 20 kHz pair is held onto it.
    EXPECT_EQ(headless::playedAudioRate(), 10000u);
    // The two 50 us samples share one 100 us place in the recording: 0x84, sounding as it begins,
    // is kept as 1024, and 0x85 does not appear.
    EXPECT_EQ(headless::playedAudio(), (std::vector<int16_t>{256, 512, 768, 1024, 1536}));
}

TEST_F(VoiceDriver, AnEndlessLoopNeverEnds)
{
    startCard();
    const FarPointer block =
        store(join({repeatStart(0xFFFF), soundData(156, 0, {0x81, 0x7F}), repeatEnd()}));
    call(6, 0, block);
    advanceTo(100000 * kSampleNs);
    EXPECT_NE(statusNow(), 0);
    EXPECT_EQ(headless::playedAudio().size(), 100000u);
    // The count 0xFFFF stands for no end. Even places hold 0x81 and odd ones 0x7F, so place 99999
    // is (127 - 128) * 256 = -256.
    EXPECT_EQ(headless::playedAudio()[99999], -256);
}

TEST_F(VoiceDriver, FunctionsItDoesNotKnowLeaveAxAlone)
{
    startCard();
    // 0x0106 has 6 as its low byte: the driver must compare all of BX, or this would start a
    // block.
    for (const uint16_t function : {0, 7, 8, 10, 0x0106, 0xFFFF}) {
        EXPECT_EQ(call(function, 0x5A5A), 0x5A5A) << "function " << function;
    }
}

TEST_F(VoiceDriver, LogsEveryCallWithItsRegisters)
{
    // The told answer wins over the port: the driver is given 0x0240 while the card sits at 0x220,
    // yet function 3 returns 0x0300.
    headless::installSoundCard({0x220, 7, true, 0x0300});
    FarCallRegisters registers;
    registers.ax = 0x0240;
    registers.bx = 1;
    registers.cx = 0x1111;
    registers.dx = 0x2222;
    registers.esDi = FarPointer{0x3333, 0x4444};
    farCall(driverEntry, driverBytes, registers);
    registers.bx = 3;
    farCall(driverEntry, driverBytes, registers);

    const auto& calls = headless::driverCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].function, 1);
    EXPECT_EQ(calls[0].axIn, 0x0240);
    EXPECT_EQ(calls[0].axOut, 0x0240);
    EXPECT_EQ(calls[0].cx, 0x1111);
    EXPECT_EQ(calls[0].dx, 0x2222);
    EXPECT_EQ(calls[0].esDi.segment, 0x3333);
    EXPECT_EQ(calls[0].esDi.offset, 0x4444);
    EXPECT_EQ(calls[1].function, 3);
    EXPECT_EQ(calls[1].axOut, 0x0300);
}

// Goes from the last byte to the first, so that the last ends up highest: 10 27 00 00 gives 0x2710
// = 10000. The cast keeps a byte over 0x7F from being sign-extended, at() throws if the header is
// too short, and count may be at most 4.
uint32_t littleEndianAt(const std::string& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<uint8_t>(bytes.at(at + static_cast<size_t>(i)));
    }
    return value;
}

// What intro-capture's --wav and --log are made of: the WAV header before
// the samples heard, and the log's lines.
TEST_F(VoiceDriver, TheHeardAudioHasItsWavHeaderAndTheCallsTheirLogLines)
{
    startCard();
    call(6, 0, store(soundData(156, 0, {0x81, 0x7F})));
    advanceTo(10 * kSampleNs);

    const auto header =
        headless::wavHeader(headless::playedAudioRate(), headless::playedAudio().size());
    const std::string bytes(header.begin(), header.end());
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF length leaves out its own first 8 bytes: 36 bytes of header remain, and two 16-bit
    // samples add 4.
    EXPECT_EQ(littleEndianAt(bytes, 4, 4), 36u + 4);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(littleEndianAt(bytes, 22, 2), 1u);     // mono
    EXPECT_EQ(littleEndianAt(bytes, 24, 4), 10000u); // rate
    EXPECT_EQ(littleEndianAt(bytes, 34, 2), 16u);    // bits
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(littleEndianAt(bytes, 40, 4), 4u);
    EXPECT_EQ(headless::playedAudio(), (std::vector<int16_t>{256, -256}));

    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(headless::writeDriverLogLines(log));
    // Writing left the position at the file's end; without this nothing would be read back.
    std::rewind(log);
    std::string lines;
    // c stays an int so that EOF differs from every byte value.
    for (int c = std::fgetc(log); c != EOF; c = std::fgetc(log)) {
        lines.push_back(static_cast<char>(c));
    }
    std::fclose(log);
    // The voice block's address depends on the heap, so the expected line takes it from the
    // recorded call, the last of the four.
    const auto& play = headless::driverCalls().back();
    char address[16];
    std::snprintf(address, sizeof address, "%04X:%04X", play.esDi.segment, play.esDi.offset);
    EXPECT_EQ(lines, std::string("frame 0 function 3 ax 0000 -> 0000 es:di 0000:0000\n"
                                 "frame 0 function 4 ax 0001 -> 0001 es:di 0000:0000\n"
                                 "frame 0 function 5 ax 0000 -> 0000 es:di 9F00:0000\n"
                                 "frame 0 function 6 ax 0000 -> 0000 es:di ") +
                         address + "\nframe 0 block end 200000 ns\n");
}

// A long capture lets go of what it has written as it goes: the recording
// goes on at the same sample numbers, what is kept is as it was, and the
// counts include what was let go.
TEST_F(VoiceDriver, LettingGoOfTheRecordingKeepsItsPlaceAndItsCounts)
{
    startCard();
    call(6, 0, store(soundData(156, 0, {0x81, 0x7F, 0x90, 0x70, 0xA0, 0x60})));
    advanceTo(3 * kSampleNs);
    ASSERT_EQ(headless::playedAudioLength(), 3u);
    // Lets go of samples 0 and 1 and keeps number 2, the one sample left below.
    headless::forgetPlayedAudioBefore(2);
    headless::forgetDriverRecords();
    EXPECT_EQ(headless::playedAudio().size(), 1u);
    EXPECT_TRUE(headless::driverCalls().empty());
    advanceTo(10 * kSampleNs);

    EXPECT_EQ(headless::playedAudioLength(), 6u);
    // The 2 is a sample number since power-on, not a place in what is kept: samples 2 to 5 follow,
    // 0x90 giving 0x10 * 256.
    const std::span<const int16_t> kept = headless::playedAudioFrom(2);
    EXPECT_EQ(std::vector<int16_t>(kept.begin(), kept.end()),
              (std::vector<int16_t>{0x10 * 256, -0x10 * 256, 0x20 * 256, -0x20 * 256}));
    EXPECT_EQ(headless::playedAudioFrom(5).size(), 1u);
    EXPECT_EQ(headless::blockEndCount(), 1u);
    EXPECT_EQ(headless::blockEnds().size(), 1u);
}

// Past 4 GiB of samples, about 54 hours of show, the header cannot hold the
// lengths: they say "to the end of the file" rather than wrap round.
TEST(WavHeader, LengthsPastWhatItHoldsAreUnknown)
{
    const auto bytes = [](const auto& header) { return std::string(header.begin(), header.end()); };
    const std::string small = bytes(headless::wavHeader(11025, 1000));
    EXPECT_EQ(littleEndianAt(small, 4, 4), 36u + 2000);
    EXPECT_EQ(littleEndianAt(small, 40, 4), 2000u);
    // 3 * 2^31 samples of two bytes are 3 * 2^32 bytes, whose low 32 bits are 0: a wrapped length
    // would claim an empty file.
    const std::string huge = bytes(headless::wavHeader(11025, uint64_t{3} << 31));
    EXPECT_EQ(littleEndianAt(huge, 4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(littleEndianAt(huge, 40, 4), 0xFFFFFFFFu);
    EXPECT_EQ(littleEndianAt(huge, 24, 4), 11025u);
}

TEST_F(VoiceDriver, PowerOnForgetsEverything)
{
    // Card and driver both move away from their defaults, so that the last call proves both came
    // back: had only one of them, the ports would differ and the answer would be 1.
    headless::installSoundCard({0x240, 5, true, 0});
    call(1, 0x240);
    call(2, 5);
    startCard();
    call(6, 0, store(soundData(156, 0, {0x81})));
    advanceTo(kStartNs);

    headless::powerOn();
    EXPECT_TRUE(headless::driverCalls().empty());
    EXPECT_TRUE(headless::blockEnds().empty());
    EXPECT_TRUE(headless::playedAudio().empty());
    EXPECT_EQ(headless::playedAudioRate(), 0u);
    // The default card again, and the driver back on its own defaults.
    storeDriverImage();
    EXPECT_EQ(call(3), 0);
}

// The first call reads the image's mark and length: a file that is empty,
// another's or one of ours cut short stops the program as a driver that
// could not be loaded, before the driver does anything, and names the file.
// The block holds the whole driver, as memory may from an earlier run, and
// the file only its first fileBytes: what lies past the file's end is no
// part of it.
std::string driverInMemory;
// The program run on the PC takes no arguments, so the test leaves each case in these two
// variables before the run.
uint16_t fileBytes = 0;

void callIntoTheImageUnderTest()
{
    FarPointer block;
    memAllocate(static_cast<uint16_t>(driverInMemory.size() + 16), &block);
    // The entry is at offset 0 of the next paragraph, 16 bytes past the block's segment, which is
    // what the 16 extra bytes allocated make room for.
    const FarPointer entry{static_cast<uint16_t>(block.segment + 1), 0};
    for (size_t i = 0; i < driverInMemory.size(); ++i) {
        memByte(FarPointer{entry.segment, static_cast<uint16_t>(i)}) =
            static_cast<uint8_t>(driverInMemory[i]);
    }
    FarCallRegisters registers;
    registers.ax = 0x220;
    registers.bx = 1;
    // Passes the file's length, not that of the bytes in memory. A refused image stops the program
    // in here, so the line below is printed only if the driver was really called.
    farCall(entry, fileBytes, registers);
    consoleWriteLine("called");
}

TEST(VoiceDriverImage, OnlyAWholeDriverOfOursIsCalled)
{
    const std::string mark = voice_driver_mark::kMark;
    // 30 and 1136 bytes, each with the length it gives.
    const std::string standIn = signature(30) + "\r\n";
    const std::string code = "\xEB\x1C" + signature(1136) + std::string(1106, '\x90');
    struct Case {
        const char* name;
        std::string driver;
        // Kept apart from the driver's size, so that the file can end before the bytes in memory
        // do.
        size_t fileBytes;
        // nullptr when the driver is called, else what the PC's line says.
        const char* note;
    };
    // A file longer than its mark says is accepted, a shorter one is cut short. A length of 27 is
    // refused outright, as the signature alone takes 28 bytes. The last-but-one case gives its
    // literal's size because it holds a zero byte, and splits it so that the C is not read as a
    // hex digit.
    const Case cases[] = {
        {"the stand-in file", standIn, standIn.size(), nullptr},
        {"the real-mode driver", code, code.size(), nullptr},
        {"the stand-in, longer than it says", standIn + "more", standIn.size() + 4, nullptr},
        {"the stand-in one byte short", standIn, standIn.size() - 1,
         "is cut short: 29 bytes of the 30 that its mark gives"},
        {"the real-mode driver one byte short", code, code.size() - 1,
         "is cut short: 1135 bytes of the 1136"},
        {"the real-mode driver cut in half", code, code.size() / 2,
         "is cut short: 568 bytes of the 1136"},
        {"the real-mode driver cut to 40 bytes", code, 40, "is cut short: 40 bytes of the 1136"},
        {"empty", standIn, 0, "is not one of our voice drivers"},
        {"the mark without its length", standIn, mark.size(), "is not one of our voice drivers"},
        {"the mark cut short", standIn, 9, "is not one of our voice drivers"},
        {"a length that is no number", mark + " 0x1A3\r\n", 30, "is not one of our voice drivers"},
        {"a length too small for its mark", signature(27) + "\r\n", 30,
         "is not one of our voice drivers"},
        {"another's",
         std::string("\xE9\x10\x00"
                     "CT",
                     5) +
             std::string(40, '\x90'),
         45, "is not one of our voice drivers"},
        {"the mark one byte late", " " + standIn, 31, "is not one of our voice drivers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh PC for each case, so that no driver call or image from the case before is left
        // to be counted.
        headless::powerOn();
        driverInMemory = c.driver;
        fileBytes = static_cast<uint16_t>(c.fileBytes);
        const headless::RunResult result = headless::run(callIntoTheImageUnderTest);
        if (c.note == nullptr) {
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_EQ(result.output, "called\r\n");
        } else {
            EXPECT_EQ(result.exitCode, 1);
            // The program's own output is the same for every refusal; the reason stands only in
            // the note checked next.
            EXPECT_EQ(result.output, "Couldn't load CT-VOICE.DRV\r\n");
            EXPECT_NE(result.fileTroubleNote.find("CT-VOICE.DRV in "), std::string::npos);
            EXPECT_NE(result.fileTroubleNote.find(c.note), std::string::npos)
                << result.fileTroubleNote;
            EXPECT_TRUE(headless::driverCalls().empty());
        }
    }
}

} // namespace
