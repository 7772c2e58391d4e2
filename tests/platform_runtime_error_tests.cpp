// The runtime-error stop: its line, its exit code, and a code location that
// leads back to the failing call.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <regex>
#include <string>

#include "platform/headless/headless.h"
#include "platform/machine/machine.h"
#include "platform/pc.h"

namespace {

// headless::run is given functions without parameters, so the error number reaches failingCall
// through this variable. Set it before each run.
uint8_t errorToRaise = 0;

// Must not be inlined: the location test compares the reported address with this function's own
// start.
__attribute__((noinline)) void failingCall()
{
    runtimeError(errorToRaise);
}

void failInTextMode()
{
    consoleInit();
    failingCall();
}

TEST(RuntimeError, WritesItsLineAndStopsWithTheErrorNumber)
{
    struct Case {
        uint8_t error;
        const char* digits;
    };
    const Case cases[] = {{2, "002"}, {5, "005"}, {100, "100"}, {203, "203"}, {255, "255"}};
    for (const Case& c : cases) {
        headless::powerOn();
        errorToRaise = c.error;
        const headless::RunResult result = headless::run(failInTextMode);
        EXPECT_EQ(result.exitCode, c.error);
        // regex_match has to cover the whole output, so text before or after the line fails too.
        // The number always has three digits, 2 as "002".
        const std::regex line(std::string("Runtime error ") + c.digits +
                              " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");
        EXPECT_TRUE(std::regex_match(result.output, line)) << result.output;
    }
}

TEST(RuntimeError, TheLocationLiesInTheFunctionThatFailed)
{
    headless::powerOn();
    errorToRaise = 2;
    const headless::RunResult result = headless::run(failInTextMode);
    // "Runtime error 002 at " is 21 characters long. Four hex digits follow, then a colon at 25,
    // then four more from 26; joined, they form one 32-bit offset.
    const std::string location = result.output.substr(21, 4) + result.output.substr(26, 4);
    const uint32_t offset = static_cast<uint32_t>(std::stoul(location, nullptr, 16));

    // The reported location counts from where the module was loaded, so the function's address is
    // reduced by the same base before the two are compared.
    Dl_info info{};
    const auto* function = reinterpret_cast<const char*>(&failingCall);
    ASSERT_NE(dladdr(function, &info), 0);
    const auto functionOffset =
        static_cast<uint32_t>(function - static_cast<const char*>(info.dli_fbase));
    EXPECT_GT(offset, functionOffset);
    EXPECT_LT(offset, functionOffset + 64) << "a few instructions in, at the call";
}

TEST(RuntimeError, InGraphicsModeTheLineLandsOnTheGraphicsScreen)
{
    headless::powerOn();
    errorToRaise = 5;
    const headless::RunResult result = headless::run([] {
        consoleInit();
        setVideoMode(kModeGraphics320x200);
        consoleUseDisplayRom();
        failingCall();
    });
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_EQ(result.output.substr(0, 14), "Runtime error ");
    // 'R' in the top-left cell, in light grey.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The leftmost pixel is the high bit of a font row: x = 0 tests 0x80 and x = 7 tests
            // 0x01.
            const bool set = (machine::RomFont[uint8_t{'R'}][y] & (0x80 >> x)) != 0;
            ASSERT_EQ(headless::frameBuffer()[320 * y + x], set ? 7 : 0);
        }
    }
    // Twenty-five empty lines: nothing of the message went to the text screen.
    EXPECT_EQ(headless::textScreenDump(), std::string(25, '\n'));
}

} // namespace
