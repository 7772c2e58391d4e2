// Key scripts, as intro-capture, CAPTURE.COM and the page read them: each
// character types its key, the escapes stand for the character they name,
// \x00\xHH is an extended key, and a script that is not well formed says
// where it goes wrong.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/key_script.h"
#include "platform/keyboard_layout.h"

namespace {

using keyboard_layout::BiosKey;

struct Reading {
    std::vector<BiosKey> keys;
    std::string why; // empty when the whole script was read
};

Reading read(std::string_view text)
{
    Reading reading;
    key_script::Script script{text.data(), text.size()};
    while (!key_script::ended(script)) {
        BiosKey key;
        const char* why = "";
        if (!key_script::takeKey(script, key, why)) {
            reading.why = why;
            break;
        }
        reading.keys.push_back(key);
    }
    return reading;
}

TEST(KeyScript, EachCharacterAndEscapeTypesItsKey)
{
    struct Case {
        std::string_view script;
        std::vector<BiosKey> keys;
    };
    const Case cases[] = {
        {"", {}},
        {"n ", {{'n', 0x31}, {' ', 0x39}}},
        {"\\r\\n\\t", {{'\r', 0x1C}, {'\n', 0x1C}, {'\t', 0x0F}}},
        {"\\e\\\\", {{0x1B, 0x01}, {'\\', 0x2B}}},
        {"\\x41\\x6e", {{'A', 0x1E}, {'n', 0x31}}},
        // The extended key's scan code is whatever HH says, letters too.
        {"\\x00\\x48y", {{0, 0x48}, {'y', 0x15}}},
        {"\\x00\\x3bN", {{0, 0x3B}, {'N', 0x31}}},
    };
    for (const Case& c : cases) {
        const Reading reading = read(c.script);
        EXPECT_EQ(reading.why, "") << c.script;
        EXPECT_EQ(reading.keys, c.keys) << c.script;
    }
}

TEST(KeyScript, AScriptThatIsNotWellFormedSaysWhy)
{
    struct Case {
        std::string_view script;
        std::string_view why;
        size_t keysBefore;
    };
    const Case cases[] = {
        {"\\", "a backslash ends the keys", 0},
        {"ny\\", "a backslash ends the keys", 2},
        {"\\q", "an unknown escape", 0},
        {"\\x4", "\\x needs two hexadecimal digits", 0},
        {"\\xg0", "\\x needs two hexadecimal digits", 0},
        {"\\x00", "\\x00 must be followed by \\xHH", 0},
        {"\\x00z", "\\x00 must be followed by \\xHH", 0},
        {"n\\x00\\x4", "\\x00 must be followed by \\xHH", 1},
    };
    for (const Case& c : cases) {
        const Reading reading = read(c.script);
        EXPECT_EQ(reading.why.substr(0, c.why.size()), c.why) << c.script;
        EXPECT_EQ(reading.keys.size(), c.keysBefore) << c.script;
    }
}

// A script is read whole before any of its keys is typed: one that goes
// wrong past the fifteenth key, or holds a sixteenth, types nothing.
TEST(KeyScript, AWholeScriptIsRefusedPastTheBuffersFifteenKeys)
{
    struct Case {
        std::string script;
        std::string_view why; // empty when the keys are taken
        size_t keys;
    };
    const Case cases[] = {
        {std::string(15, 'y'), "", 15},
        {"\\\\" + std::string(14, 'y'), "", 15},
        {std::string(16, 'n'), "at most 15 keys fit in the keyboard buffer", 0},
        {std::string(20, 'n') + "\\q", "an unknown escape", 0},
    };
    for (const Case& c : cases) {
        key_script::Keys keys;
        const char* why = "";
        const bool taken = key_script::readKeys(c.script.data(), c.script.size(), keys, why);
        EXPECT_EQ(taken, c.why.empty()) << c.script;
        EXPECT_EQ(std::string_view(why).substr(0, c.why.size()), c.why) << c.script;
        if (taken) {
            EXPECT_EQ(keys.count, c.keys) << c.script;
            EXPECT_EQ(keys.key[c.keys - 1], (BiosKey{'y', 0x15})) << c.script;
        }
    }
}

} // namespace
