#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "driver/program_state.h"
#include "platform/headless/headless.h"
#include "platform/headless/voice_recorder.h"
#include "platform/pc.h"
#include "sound/music.h"
#include "sound/voice_driver.h"
#include "tests/support/show_folder.h"

namespace {

bool sameAddress(FarPointer a, FarPointer b)
{
    return a.segment == b.segment && a.offset == b.offset;
}

void loadDriver()
{
    resetVoiceDriver();
    resetMusic();
    consoleInit();
    loadVoiceDriver();
}

// The registers as each call left them, recorded by the program.
std::vector<FarCallRegisters> registersAfterCalls;

void recordRegisters()
{
    registersAfterCalls.push_back(DriverRegisters);
}

// Every wrapper once, in the order the show uses them, with the CX and DX
// a call before them might have left.
void everyWrapperProgram()
{
    loadDriver();
    DriverRegisters.cx = 0x1234;
    DriverRegisters.dx = 0xBEEF;
    driverSetBasePort(0x220);
    recordRegisters();
    driverSetIrq(7);
    recordRegisters();
    driverInit();
    recordRegisters();
    driverSpeaker(true);
    recordRegisters();
    driverSetStatusWord(dataSegmentAddress(voiceStatus));
    recordRegisters();
    driverSpeaker(false);
    recordRegisters();
    driverTerminate();
    recordRegisters();
    stopProgram(0);
}

class DriverCall : public ::testing::Test {
  protected:
    void SetUp() override
    {
        headless::powerOn();
        registersAfterCalls.clear();
    }
    ShowFolder folder;
};

TEST_F(DriverCall, WrappersPassFunctionNumberAndInputAndNothingElse)
{
    ASSERT_EQ(headless::run(everyWrapperProgram).exitCode, 0);
    const auto& calls = headless::driverCalls();
    ASSERT_EQ(calls.size(), 7u);

    const uint16_t functions[] = {1, 2, 3, 4, 5, 4, 9};
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].function, functions[i]);
        // No wrapper sets CX or DX: each call hands on what the one before
        // left there.
        const uint16_t cxBefore = i == 0 ? 0x1234 : registersAfterCalls[i - 1].cx;
        const uint16_t dxBefore = i == 0 ? 0xBEEF : registersAfterCalls[i - 1].dx;
        EXPECT_EQ(calls[i].cx, cxBefore);
        EXPECT_EQ(calls[i].dx, dxBefore);
        // What the driver gave back lands in the record.
        EXPECT_EQ(registersAfterCalls[i].ax, calls[i].axOut);
    }
    EXPECT_EQ(calls[0].axIn, 0x220);
    EXPECT_EQ(calls[1].axIn, 7);
    // Function 3 sets no input: AX is what function 2 gave back.
    EXPECT_EQ(calls[2].axIn, calls[1].axOut);
    EXPECT_EQ(calls[3].axIn, 1);
    EXPECT_EQ(calls[5].axIn, 0);
    // ES:DI keeps the status word's address until a call sets another.
    const FarPointer statusWord = dataSegmentAddress(voiceStatus);
    EXPECT_TRUE(sameAddress(calls[4].esDi, statusWord));
    EXPECT_TRUE(sameAddress(calls[5].esDi, statusWord));
    EXPECT_TRUE(sameAddress(calls[6].esDi, statusWord));
}

TEST_F(DriverCall, TheFirstCallAfterResetPassesZeros)
{
    headless::run([] {
        loadDriver();
        driverTerminate();
        stopProgram(0);
    });
    ASSERT_EQ(headless::driverCalls().size(), 1u);
    const headless::DriverCallRecord& call = headless::driverCalls()[0];
    EXPECT_EQ(call.axIn, 0);
    EXPECT_EQ(call.cx, 0);
    EXPECT_EQ(call.dx, 0);
    EXPECT_TRUE(sameAddress(call.esDi, FarPointer{}));
}

uint8_t initResult = 0xAA;

TEST_F(DriverCall, InitGivesTheLowByteOfAxWhateverTheHighByteHolds)
{
    const std::pair<uint16_t, uint8_t> answers[] = {
        {0x0100, 0}, {0xFF00, 0}, {0x0001, 1}, {0x01FF, 0xFF}, {0x8080, 0x80},
    };
    for (const auto& [ax, result] : answers) {
        SCOPED_TRACE(ax);
        headless::powerOn();
        headless::installSoundCard({.initResultAx = ax});
        headless::run([] {
            loadDriver();
            driverSetBasePort(0x220);
            driverSetIrq(7);
            initResult = driverInit();
            stopProgram(0);
        });
        EXPECT_EQ(initResult, result);
    }
}

void wholeProgram()
{
    resetProgramState();
    introMain();
}

// A key typed after the given frame pass ends the show there.
headless::RunResult runShow(const char* answers, uint32_t frames)
{
    headless::typeText(answers);
    headless::onFrame([frames](const headless::Frame& frame) {
        if (frame.number == frames) {
            headless::typeText(" ");
        }
    });
    return headless::run(wholeProgram);
}

TEST_F(DriverCall, ShowWithACardCallsInTheOrderOfItsLife)
{
    const headless::RunResult run = runShow("\r\r\r", 3);
    ASSERT_EQ(run.exitCode, 0);
    std::vector<uint16_t> functions;
    for (const headless::DriverCallRecord& call : headless::driverCalls()) {
        functions.push_back(call.function);
    }
    // The first tick starts a block; a block outlasts three frames.
    EXPECT_EQ(functions, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 4, 9}));
    const auto& calls = headless::driverCalls();
    EXPECT_EQ(calls[0].axIn, 0x220);
    EXPECT_EQ(calls[1].axIn, 7);
    // The first block starts in the first frame; the speaker goes off only
    // after the last one.
    EXPECT_EQ(calls[5].frame, 0u);
    EXPECT_EQ(calls[6].frame, 3u);
}

// The card answers only at the port and the IRQ it is set to, so the
// dialogue's answers are what the driver initialises it with.
TEST_F(DriverCall, TheCardIsInitialisedWithTheDialoguesAnswers)
{
    const std::pair<const char*, int> cases[] = {
        {"y45", 0},
        {"\r\r\r", 1},
        {"y4\r", 1},
        {"y25", 1},
    };
    for (const auto& [answers, exitCode] : cases) {
        SCOPED_TRACE(answers);
        headless::powerOn();
        headless::installSoundCard({.basePort = 0x240, .irq = 5});
        const headless::RunResult run = runShow(answers, 1);
        EXPECT_EQ(run.exitCode, exitCode);
        const bool refused = run.output.ends_with("Couldn't initialize SoundBlaster, tampio!\r\n");
        EXPECT_EQ(refused, exitCode == 1);
    }
}

TEST_F(DriverCall, ShowWithoutACardLoadsTheDriverButNeverCallsIt)
{
    const headless::RunResult run = runShow("n", 2);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(headless::driverCalls().empty());
    EXPECT_NE(VoiceDriver.blockBytes, 0);
}

} // namespace
