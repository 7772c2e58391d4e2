// The page's keys as BIOS keys: characters, control and Alt combinations,
// the named keys as the BIOS hands them on, Ctrl-C as Ctrl-Break, and F11
// and F12, which the key buffer drops, left to the browser.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/web/page_keys.h"

namespace {

using web_pc::NamedKey;
using web_pc::PageKey;
using web_pc::PageKeyKind;

// A row keeps a character code or a NamedKey in the same int, so an enumerator has to be cast
// before it can stand in the table.
constexpr int named(NamedKey key)
{
    return static_cast<int>(key);
}

// Counts on from f1, which needs the function keys to be consecutive in NamedKey: function(10) is
// f1 + 9. The table's last row uses function(12) + 1, the number just past F12, as a name the page
// does not send.
constexpr int function(int number)
{
    return static_cast<int>(NamedKey::f1) + number - 1;
}

// One key press and what must come of it: what to the message, kind to alt the arguments of
// pageKeyOf, and the rest the expected outcome.
struct KeyCase {
    const char* what;
    PageKeyKind kind;
    // A character code in a kChar row, a NamedKey number in a kNamed row. The two ranges may
    // overlap, so the value means nothing without its kind.
    int value;
    bool shift, ctrl, alt;
    PageKey::Kind expected;
    // Compared only where a key is expected. In the kBreak and kNone rows the zeros are fillers,
    // while in a kKey row a character of 0 is a real expectation, as for Home: 0x00 with scan code
    // 0x47.
    uint8_t character, scanCode;
    // Kept apart from expected because neither follows from the other: F11 translates to a key
    // with scan code 0x85 and still is not taken, while Ctrl-C is no key but is taken.
    bool taken;
};

constexpr auto kChar = PageKeyKind::character;
constexpr auto kNamed = PageKeyKind::named;
constexpr auto kKey = PageKey::Kind::key;
constexpr auto kBreak = PageKey::Kind::ctrlBreak;
constexpr auto kNone = PageKey::Kind::none;

// Characters and scan codes as an IBM PC AT keyboard's BIOS gives them.
const KeyCase kCases[] = {
    {"a", kChar, 'a', false, false, false, kKey, 0x61, 0x1E, true},
    {"A with Shift", kChar, 'A', true, false, false, kKey, 0x41, 0x1E, true},
    {"!", kChar, '!', true, false, false, kKey, 0x21, 0x02, true},
    {"space", kChar, ' ', false, false, false, kKey, 0x20, 0x39, true},
    {"Ctrl-A", kChar, 'a', false, true, false, kKey, 0x01, 0x1E, true},
    {"Ctrl-Shift-A", kChar, 'A', true, true, false, kKey, 0x01, 0x1E, true},
    {"Ctrl-[", kChar, '[', false, true, false, kKey, 0x1B, 0x1A, true},
    {"Ctrl-C", kChar, 'c', false, true, false, kBreak, 0, 0, true},
    {"Ctrl-1 types nothing", kChar, '1', false, true, false, kNone, 0, 0, false},
    {"Alt-X", kChar, 'x', false, false, true, kKey, 0x00, 0x2D, true},
    {"Alt-1", kChar, '1', false, false, true, kKey, 0x00, 0x78, true},
    {"a character no key types", kChar, 0xE9, false, false, false, kNone, 0, 0, false},
    {"Enter", kNamed, named(NamedKey::enter), false, false, false, kKey, 0x0D, 0x1C, true},
    {"Ctrl-Enter", kNamed, named(NamedKey::enter), false, true, false, kKey, 0x0A, 0x1C, true},
    {"Esc", kNamed, named(NamedKey::escape), false, false, false, kKey, 0x1B, 0x01, true},
    {"Backspace", kNamed, named(NamedKey::backspace), false, false, false, kKey, 0x08, 0x0E, true},
    {"Ctrl-Backspace", kNamed, named(NamedKey::backspace), false, true, false, kKey, 0x7F, 0x0E,
     true},
    {"Tab", kNamed, named(NamedKey::tab), false, false, false, kKey, 0x09, 0x0F, true},
    {"Shift-Tab", kNamed, named(NamedKey::tab), true, false, false, kKey, 0x00, 0x0F, true},
    {"Home", kNamed, named(NamedKey::home), false, false, false, kKey, 0x00, 0x47, true},
    {"Up", kNamed, named(NamedKey::up), false, false, false, kKey, 0x00, 0x48, true},
    {"PageUp", kNamed, named(NamedKey::pageUp), false, false, false, kKey, 0x00, 0x49, true},
    {"Left", kNamed, named(NamedKey::left), false, false, false, kKey, 0x00, 0x4B, true},
    {"Right", kNamed, named(NamedKey::right), false, false, false, kKey, 0x00, 0x4D, true},
    {"End", kNamed, named(NamedKey::end), false, false, false, kKey, 0x00, 0x4F, true},
    {"Down", kNamed, named(NamedKey::down), false, false, false, kKey, 0x00, 0x50, true},
    {"PageDown", kNamed, named(NamedKey::pageDown), false, false, false, kKey, 0x00, 0x51, true},
    {"Insert", kNamed, named(NamedKey::insert), false, false, false, kKey, 0x00, 0x52, true},
    {"Delete", kNamed, named(NamedKey::del), false, false, false, kKey, 0x00, 0x53, true},
    {"Ctrl-Left", kNamed, named(NamedKey::left), false, true, false, kKey, 0x00, 0x73, true},
    {"F1", kNamed, function(1), false, false, false, kKey, 0x00, 0x3B, true},
    {"F10", kNamed, function(10), false, false, false, kKey, 0x00, 0x44, true},
    {"Shift-F1", kNamed, function(1), true, false, false, kKey, 0x00, 0x54, true},
    {"Ctrl-F1", kNamed, function(1), false, true, false, kKey, 0x00, 0x5E, true},
    {"Alt-F1", kNamed, function(1), false, false, true, kKey, 0x00, 0x68, true},
    {"F11 stays the browser's", kNamed, function(11), false, false, false, kKey, 0x00, 0x85, false},
    {"F12 stays the browser's", kNamed, function(12), false, false, false, kKey, 0x00, 0x86, false},
    {"a name the page does not send", kNamed, function(12) + 1, false, false, false, kNone, 0, 0,
     false},
};

// All rows share one test, so each check prints the row's name, and EXPECT rather than ASSERT lets
// the rows after a failing one still run.
TEST(PageKeys, EachKeyIsTheBiosKeyOfAUsKeyboard)
{
    for (const KeyCase& c : kCases) {
        const PageKey key = web_pc::pageKeyOf(c.kind, c.value, c.shift, c.ctrl, c.alt);
        EXPECT_EQ(key.kind, c.expected) << c.what;
        // A break or an empty result promises nothing about its key, so the character and scan
        // code are left alone there.
        if (c.expected == kKey) {
            EXPECT_EQ(key.key.character, c.character) << c.what;
            EXPECT_EQ(key.key.scanCode, c.scanCode) << c.what;
        }
        // Asked for every row, and of the translated key rather than the raw press, so the none
        // results are checked as refused too.
        EXPECT_EQ(web_pc::pcTakesKey(key), c.taken) << c.what;
    }
}

} // namespace
