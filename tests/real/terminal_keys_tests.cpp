// The terminal's bytes back to PC keys: what a person types into the
// terminal must reach the program as the keys of a PC keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/real/keys/terminal_keys.h"

namespace {

using real_pc::BiosKey;
using real_pc::decodeTerminalKey;
using real_pc::TerminalKey;
using real_pc::TerminalKeyKind;

// The decoder's answer for the front of a byte string. A length of 0 means it used nothing and
// waits for more bytes, so the key counts only when the length is above 0.
struct Decoded {
    size_t length;
    TerminalKey key;
};

// With nothingMoreComing left false, the decoder must treat the bytes as a read that may still go
// on. A case that passes this way needs no wait to be recognised.
Decoded decode(const std::string& bytes, bool nothingMoreComing = false)
{
    Decoded decoded{};
    decoded.length = decodeTerminalKey(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                       nothingMoreComing, &decoded.key);
    return decoded;
}

// Decodes a whole burst of bytes as the terminal sends them, to its end.
std::vector<TerminalKey> decodeAll(const std::string& bytes)
{
    // Every call says that nothing more is coming, so each must use at least one byte. A length of
    // 0 would loop here for good, hence the failure and the break.
    std::vector<TerminalKey> keys;
    size_t at = 0;
    while (at < bytes.size()) {
        TerminalKey key;
        const size_t length = decodeTerminalKey(reinterpret_cast<const uint8_t*>(bytes.data()) + at,
                                                bytes.size() - at, true, &key);
        if (length == 0) {
            ADD_FAILURE() << "no progress at byte " << at;
            break;
        }
        // Sequences that stand for no key are stepped over but not listed, so the size of the
        // result counts only what was reported.
        if (key.kind != TerminalKeyKind::none) {
            keys.push_back(key);
        }
        at += length;
    }
    return keys;
}

struct KeyCase {
    const char* name;
    // A std::string rather than a C string, because CtrlAt is a single zero byte, which a C string
    // would take for its end.
    std::string bytes;
    // Character 0 marks a key known by its scan code alone, such as Up. Scan code 0 marks a
    // character given without a key position, such as 0x82 for é.
    uint8_t character;
    uint8_t scanCode;
};

class TerminalKeyTable : public testing::TestWithParam<KeyCase> {};

TEST_P(TerminalKeyTable, WholeSequenceIsOneKeyWithItsBiosCodes)
{
    const KeyCase& c = GetParam();
    const Decoded decoded = decode(c.bytes);
    // A shorter length would leave the tail of the sequence to be read as further keys: Up cut
    // after ESC would go on to type "[A".
    EXPECT_EQ(decoded.length, c.bytes.size());
    ASSERT_EQ(decoded.key.kind, TerminalKeyKind::key);
    // The parentheses keep the comma inside the braces from splitting the macro's argument in two.
    EXPECT_EQ(decoded.key.key, (BiosKey{c.character, c.scanCode}));
}

// In the sequences a number after the semicolon gives the modifier: 2 is Shift, 3 Alt, 5 Ctrl, so
// ESC [1;5D is Ctrl+Left. AltDigit and AltZero are written as two literals because a hex escape
// takes in every hex digit that follows, and "\x1b1" would be one number too large for a char.
// Carriage return is Enter but line feed is Ctrl+J, so the two must stay apart.
INSTANTIATE_TEST_SUITE_P(
    Keys, TerminalKeyTable,
    testing::Values(
        KeyCase{"LowerLetter", "n", 'n', 0x31}, KeyCase{"UpperLetter", "N", 'N', 0x31},
        KeyCase{"Digit", "2", '2', 0x03}, KeyCase{"ShiftedDigit", "!", '!', 0x02},
        KeyCase{"Zero", "0", '0', 0x0B}, KeyCase{"Tilde", "~", '~', 0x29},
        KeyCase{"Space", " ", ' ', 0x39}, KeyCase{"Enter", "\r", 0x0D, 0x1C},
        KeyCase{"BackspaceAsDel", "\x7f", 0x08, 0x0E}, KeyCase{"Tab", "\t", 0x09, 0x0F},
        KeyCase{"CtrlA", "\x01", 0x01, 0x1E}, KeyCase{"CtrlZ", "\x1a", 0x1A, 0x2C},
        KeyCase{"CtrlJ", "\n", 0x0A, 0x24}, KeyCase{"CtrlAt", std::string(1, '\0'), 0x00, 0x03},
        KeyCase{"Up", "\x1b[A", 0, 0x48}, KeyCase{"UpApplicationMode", "\x1bOA", 0, 0x48},
        KeyCase{"Down", "\x1b[B", 0, 0x50}, KeyCase{"Right", "\x1b[C", 0, 0x4D},
        KeyCase{"Left", "\x1b[D", 0, 0x4B}, KeyCase{"Home", "\x1b[H", 0, 0x47},
        KeyCase{"HomeTilde", "\x1b[1~", 0, 0x47}, KeyCase{"End", "\x1bOF", 0, 0x4F},
        KeyCase{"EndTilde", "\x1b[4~", 0, 0x4F}, KeyCase{"Insert", "\x1b[2~", 0, 0x52},
        KeyCase{"Delete", "\x1b[3~", 0, 0x53}, KeyCase{"PageUp", "\x1b[5~", 0, 0x49},
        KeyCase{"PageDown", "\x1b[6~", 0, 0x51}, KeyCase{"F1", "\x1bOP", 0, 0x3B},
        KeyCase{"F4", "\x1bOS", 0, 0x3E}, KeyCase{"F1Rxvt", "\x1b[11~", 0, 0x3B},
        KeyCase{"F1LinuxConsole", "\x1b[[A", 0, 0x3B},
        KeyCase{"F5LinuxConsole", "\x1b[[E", 0, 0x3F}, KeyCase{"F5", "\x1b[15~", 0, 0x3F},
        KeyCase{"F6", "\x1b[17~", 0, 0x40}, KeyCase{"F10", "\x1b[21~", 0, 0x44},
        KeyCase{"F11", "\x1b[23~", 0, 0x85}, KeyCase{"CtrlLeft", "\x1b[1;5D", 0, 0x73},
        KeyCase{"CtrlPageUp", "\x1b[5;5~", 0, 0x84}, KeyCase{"ShiftF1", "\x1b[1;2P", 0, 0x54},
        KeyCase{"CtrlF5", "\x1b[15;5~", 0, 0x62}, KeyCase{"AltF2", "\x1b[1;3Q", 0, 0x69},
        KeyCase{"ShiftTab", "\x1b[Z", 0, 0x0F}, KeyCase{"AltLetter", "\x1bx", 0, 0x2D},
        KeyCase{"AltDigit",
                "\x1b"
                "1",
                0, 0x78},
        KeyCase{"AltZero",
                "\x1b"
                "0",
                0, 0x81},
        KeyCase{"Utf8InCodePage", "\xc3\xa9", 0x82, 0},
        KeyCase{"Utf8BoxDrawing", "\xe2\x96\x88", 0xDB, 0}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(TerminalKeys, CtrlCIsTheCtrlBreak)
{
    // The break has a kind of its own and comes at once, from the one byte, instead of as a key
    // with character 3.
    const Decoded decoded = decode("\x03");
    EXPECT_EQ(decoded.length, 1u);
    EXPECT_EQ(decoded.key.kind, TerminalKeyKind::ctrlBreak);
}

// F12 is the window's screenshot key, plain or with modifiers; the program
// never sees it.
TEST(TerminalKeys, F12IsTheWindowsScreenshot)
{
    for (const std::string bytes : {"\x1b[24~", "\x1b[24;2~", "\x1b[24;5~"}) {
        const Decoded decoded = decode(bytes);
        // The message leaves out the first byte, so a failure does not send a raw ESC to the
        // terminal that shows the test's output.
        EXPECT_EQ(decoded.length, bytes.size()) << bytes.substr(1);
        EXPECT_EQ(decoded.key.kind, TerminalKeyKind::screenshot) << bytes.substr(1);
    }
}

TEST(TerminalKeys, SequencesOfNoPcKeyAreDroppedWhole)
{
    // The last case is the euro sign, which code page 437 lacks. All its three bytes must go
    // together, as must the digits of the others, or the rest would be typed as keys.
    for (const std::string bytes : {"\x1b[200~", "\x1b[?1;2c", "\x1b[99~", "\xe2\x82\xac"}) {
        const Decoded decoded = decode(bytes);
        EXPECT_EQ(decoded.length, bytes.size()) << bytes.substr(1);
        EXPECT_EQ(decoded.key.kind, TerminalKeyKind::none) << bytes.substr(1);
    }
}

// A key's bytes may arrive in two reads; until the escape wait is over the
// decoder must not guess.
TEST(TerminalKeys, UnfinishedSequenceWaitsForMore)
{
    // Each of these is the start of something longer: 0xC3 alone may become é once 0xA9 follows.
    // Length 0 tells the caller to keep the bytes and ask again with more.
    for (const std::string bytes :
         {"\x1b", "\x1b[", "\x1bO", "\x1b[1;5", "\x1b[[", "\xc3", "\xe2\x96"}) {
        EXPECT_EQ(decode(bytes).length, 0u) << bytes.substr(1);
    }
}

TEST(TerminalKeys, LoneEscapeAfterTheWaitIsTheEscKey)
{
    const Decoded decoded = decode("\x1b", true);
    EXPECT_EQ(decoded.length, 1u);
    ASSERT_EQ(decoded.key.kind, TerminalKeyKind::key);
    EXPECT_EQ(decoded.key.key, (BiosKey{0x1B, 0x01}));
}

TEST(TerminalKeys, CutOffSequenceAfterTheWaitIsEscThenItsBytes)
{
    // Five bytes give five keys, so each call uses exactly one byte: ESC turns into the Esc key,
    // and what followed it is read again as plain typing, with nothing lost.
    const std::vector<TerminalKey> keys = decodeAll("\x1b[1;5");
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0].key, (BiosKey{0x1B, 0x01}));
    EXPECT_EQ(keys[1].key, (BiosKey{'[', 0x1A}));
    EXPECT_EQ(keys[2].key, (BiosKey{'1', 0x02}));
    EXPECT_EQ(keys[3].key, (BiosKey{';', 0x27}));
    EXPECT_EQ(keys[4].key, (BiosKey{'5', 0x06}));
}

TEST(TerminalKeys, BurstOfKeysDecodesInOrder)
{
    // The first ESC is followed by another, which begins Up. It must come out as Esc by itself,
    // neither joined to the arrow as Alt nor spoiling its sequence.
    const std::vector<TerminalKey> keys = decodeAll("n\x1b\x1b[A\r\x1b[15~q");
    const std::vector<BiosKey> expected = {{'n', 0x31},  {0x1B, 0x01}, {0, 0x48},
                                           {0x0D, 0x1C}, {0, 0x3F},    {'q', 0x10}};
    ASSERT_EQ(keys.size(), expected.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].key, expected[i]) << "key " << i;
    }
}

// Terminals send Alt+key as ESC and the key in one write. It is one key:
// the PC's Alt code where there is one, else the key itself; never an Esc
// that would end the show or answer the dialogue before the key does.
TEST(TerminalKeys, AltWithAnyKeyIsOneKey)
{
    struct AltCase {
        std::string bytes;
        BiosKey key;
    };
    // Letters give character 0 with the letter's scan code, the same for n and N. Comma, space,
    // Tab and Backspace come out just as they do without Alt.
    const AltCase cases[] = {
        {"\x1bn", {0, 0x31}},        {"\x1b,", {',', 0x33}},   {"\x1b ", {' ', 0x39}},
        {"\x1bN", {0, 0x31}},        {"\x1b\t", {0x09, 0x0F}}, {"\x1b\x7f", {0x08, 0x0E}},
        {"\x1b\xc3\xa4", {0x84, 0}}, // ä, in the PC's code page
    };
    for (const AltCase& c : cases) {
        // Decoding to the end shows a split: an Esc reported apart from its key would make two
        // keys here instead of one.
        const std::vector<TerminalKey> keys = decodeAll(c.bytes);
        ASSERT_EQ(keys.size(), 1u) << testing::PrintToString(c.bytes);
        EXPECT_EQ(keys[0].kind, TerminalKeyKind::key) << testing::PrintToString(c.bytes);
        EXPECT_EQ(keys[0].key, c.key) << testing::PrintToString(c.bytes);
    }
}

TEST(TerminalKeys, AltEnterIsTheWindowsFullScreenAndAltCtrlCStillBreaks)
{
    const Decoded enter = decode("\x1b\r");
    // Both bytes must be used; a carriage return left behind would reach the program as Enter.
    EXPECT_EQ(enter.length, 2u);
    EXPECT_EQ(enter.key.kind, TerminalKeyKind::toggleFullScreen);

    const Decoded ctrlC = decode("\x1b\x03");
    EXPECT_EQ(ctrlC.length, 2u);
    EXPECT_EQ(ctrlC.key.kind, TerminalKeyKind::ctrlBreak);
}

TEST(TerminalKeys, AltWithAKeyStillComingWaitsForIt)
{
    // The ESC must not be given out as Esc while the character behind it is half read. Once 0xA4
    // arrives, the three bytes are the single key 0x84 of the cases above.
    EXPECT_EQ(decode("\x1b\xc3").length, 0u);
}

TEST(TerminalKeys, StrayBytesInsideSequenceDoNotSwallowTheNextKey)
{
    // A control byte cannot be part of a sequence: it starts a key of its own.
    const std::vector<TerminalKey> keys = decodeAll("\x1b[1\r");
    // back() on an empty vector is undefined, so this has to stop the test first. Only the last
    // key is compared; what the broken sequence itself turns into is left open.
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back().key, (BiosKey{0x0D, 0x1C}));
}

} // namespace
