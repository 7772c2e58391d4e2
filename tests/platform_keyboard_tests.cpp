// The BIOS key buffer as readKey and keyPressed deliver it, and the
// Ctrl-Break stop.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/pc.h"

namespace {

// What a program read, for the checks after its run.
std::vector<int> keysRead;

// Runs as the program inside headless::run. The loop asks keyPressed before each readKey, because
// a read with nothing left to type ends the run with exit code -1.
void readEveryKey()
{
    while (keyPressed()) {
        keysRead.push_back(readKey());
    }
}

// Reads what was typed before the call, starting from an empty list. Exit code 0 means the program
// came to its own end, not stopped by Ctrl-Break or by waiting for a key.
std::vector<int> keysFromARun()
{
    keysRead.clear();
    const headless::RunResult result = headless::run(readEveryKey);
    EXPECT_EQ(result.exitCode, 0);
    return keysRead;
}

class KeyBuffer : public ::testing::Test {
  protected:
    void SetUp() override { headless::powerOn(); }
};

TEST_F(KeyBuffer, DeliversCharactersAndExtendedKeysInTwoHalves)
{
    struct Case {
        const char* what;
        uint8_t character;
        uint8_t scanCode;
        std::vector<int> read;
    };
    // Character 0, or E0h with a nonzero scan code, reads as 0 and then the scan code. E0h with
    // scan code 0 is an ordinary character. Scan codes 0x85 and 0x86 deliver nothing.
    const Case cases[] = {
        {"a letter", 'a', 0x1E, {'a'}},
        {"a function key", 0, 0x3B, {0, 0x3B}},
        {"a grey cursor key's E0h prefix", 0xE0, 0x48, {0, 0x48}},
        {"E0h typed on the keypad, no scan code", 0xE0, 0x00, {0xE0}},
        {"the highest scan code service 00h knows", 0, 0x84, {0, 0x84}},
        {"F11", 0, 0x85, {}},
        {"F12", 0xE0, 0x86, {}},
    };
    for (const Case& c : cases) {
        // A fresh machine for each row, so a key left unread by one cannot show up in the next.
        headless::powerOn();
        headless::typeKey(c.character, c.scanCode);
        EXPECT_EQ(keysFromARun(), c.read) << c.what;
    }
}

TEST_F(KeyBuffer, KeyPressedSeesTheSecondHalfOfAnExtendedKey)
{
    headless::typeExtendedKey(0x4B);
    EXPECT_TRUE(keyPressed());
    keysRead.clear();
    headless::run([] {
        keysRead.push_back(readKey());
        keysRead.push_back(keyPressed());
        keysRead.push_back(readKey());
        keysRead.push_back(keyPressed());
    });
    // The bools are stored as ints, so the list is 0, 1, 0x4B, 0: the half still pending counts as
    // a pressed key until it is read.
    EXPECT_EQ(keysRead, (std::vector<int>{0, true, 0x4B, false}));
}

TEST_F(KeyBuffer, HoldsFifteenKeysAndDropsTheOneThatFindsItFull)
{
    // Sixteen letters for fifteen places: 'p' comes last and is lost, and the fifteen before it
    // stay.
    headless::typeText("abcdefghijklmnop");
    const std::vector<int> read = keysFromARun();
    ASSERT_EQ(read.size(), 15u);
    EXPECT_EQ(read.front(), 'a');
    EXPECT_EQ(read.back(), 'o');
}

TEST_F(KeyBuffer, ReadingMakesRoomAndKeepsTheOrder)
{
    headless::typeText("abcdefghijklmno");
    keysRead.clear();
    headless::run([] {
        for (int i = 0; i < 5; ++i) {
            keysRead.push_back(readKey());
        }
    });
    // Reading 'a' to 'e' freed five places, so all five new letters fit behind 'o'.
    headless::typeText("pqrst");
    const std::vector<int> rest = keysFromARun();
    EXPECT_EQ(std::string(rest.begin(), rest.end()), "fghijklmnopqrst");
}

TEST_F(KeyBuffer, TypedControlAndHighCharactersReadAsTheyWouldFromTheirKeys)
{
    // Ctrl-2 types NUL with scan code 3, which reads like an extended key;
    // a character typed on the keypad with Alt has no scan code.
    headless::typeText(std::string("\r\x1b", 2) + std::string(1, '\0') + "\xE0");
    // NUL gives two entries, 0 and 3, while E0h stays a single one.
    EXPECT_EQ(keysFromARun(), (std::vector<int>{'\r', 0x1B, 0, 3, 0xE0}));
}

TEST_F(KeyBuffer, AReadWithNoKeyLeftToTypeEndsTheRun)
{
    headless::typeText("x");
    const headless::RunResult result = headless::run([] {
        readKey();
        // The first read takes 'x'. This one could never be satisfied, so the run ends here
        // instead of hanging.
        readKey();
    });
    EXPECT_TRUE(result.waitedForKeyForever);
    EXPECT_EQ(result.exitCode, -1);
}

class CtrlBreak : public ::testing::Test {
  protected:
    void SetUp() override { headless::powerOn(); }
};

TEST_F(CtrlBreak, KeyPressedSeesOnlyTheEmptyKeyItLeaves)
{
    // The console must be initialised before the break is typed, or the break would be just an
    // empty key.
    headless::run(consoleInit);
    headless::typeCtrlBreak();
    EXPECT_TRUE(keyPressed());
    EXPECT_TRUE(keyPressed()); // looking does not stop the program
}

TEST_F(CtrlBreak, TheNextKeyReadEmptiesTheBufferWritesCaretCAndStopsWith255)
{
    const headless::RunResult result = headless::run([] {
        consoleInit();
        consoleWrite("ab");
        headless::typeText("xy");
        headless::typeCtrlBreak();
        // Typed after the break but before any read: the stop discards it along with "xy", as the
        // last check shows.
        headless::typeText("z");
        readKey();
        consoleWrite("never");
    });
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(result.output, "ab^C\r\n");
    EXPECT_EQ(headless::textScreenDump().substr(0, 5), "ab^C\n");
    EXPECT_FALSE(keyPressed());
}

TEST_F(CtrlBreak, TheNextConsoleWriteStopsBeforeWritingAnything)
{
    const headless::RunResult result = headless::run([] {
        consoleInit();
        headless::typeExtendedKey(0x50);
        // Takes only the leading 0. The 0x50 left over must also be gone after the stop.
        readKey(); // the second half stays pending
        headless::typeCtrlBreak();
        consoleWriteLine("hello");
    });
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(result.output, "^C\r\n");
    EXPECT_FALSE(keyPressed());
}

TEST_F(CtrlBreak, BeforeTheConsoleArmsItABreakIsJustAnEmptyKey)
{
    headless::typeCtrlBreak();
    // The empty key has character 0 and scan code 0, so it reads as two zeros.
    EXPECT_EQ(keysFromARun(), (std::vector<int>{0, 0}));
}

} // namespace
