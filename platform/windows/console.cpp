// The console as the PC's text screen: the dialogue and the farewell in code
// page 437 with the text attributes, which a Windows console keeps in the
// very bits DOS gave them (blue 1, green 2, red 4, bright 8, the background
// above them). Started from Explorer, the console that Windows opens for
// the program is the whole text screen.
//
// Its input is the PC's keyboard too: single keys, unechoed, Ctrl-C a key
// rather than a signal. Ctrl-Break always comes as a signal, and so does a
// console closed under the program; both are the PC's Ctrl-Break.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/windows/windows_pc.h"

namespace {

constexpr uint8_t kDefaultAttribute = 0x07;

HANDLE output = INVALID_HANDLE_VALUE;
HANDLE input = INVALID_HANDLE_VALUE;
bool outputIsConsole = false;
bool inputIsConsole = false;

// What was found, for consoleRestore.
UINT foundOutputPage = 0;
UINT foundInputPage = 0;
DWORD foundInputMode = 0;
WORD foundAttributes = kDefaultAttribute;
bool opened = false;

uint8_t shownAttribute = kDefaultAttribute;

BOOL WINAPI onControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        windows_pc::keyPressed(windows_pc::KeyMeaning{windows_pc::KeyAction::ctrlBreak, {}});
        return TRUE;
    default:
        return FALSE;
    }
}

windows_pc::KeyMeaning meaningOf(const KEY_EVENT_RECORD& record)
{
    const DWORD state = record.dwControlKeyState;
    windows_pc::PressedKey pressed;
    pressed.virtualKey = static_cast<uint8_t>(record.wVirtualKeyCode);
    pressed.scanCode = static_cast<uint8_t>(record.wVirtualScanCode);
    pressed.shift = (state & SHIFT_PRESSED) != 0;
    pressed.ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
    pressed.alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
    pressed.capsLock = (state & CAPSLOCK_ON) != 0;
    pressed.numLock = (state & NUMLOCK_ON) != 0;
    const auto character = static_cast<uint8_t>(record.uChar.AsciiChar);
    if (character == 0x03) {
        return windows_pc::KeyMeaning{windows_pc::KeyAction::ctrlBreak, {}};
    }
    windows_pc::KeyMeaning meaning = windows_pc::keyMeaningOf(pressed);
    // A console that reads a terminal may not know where a key sits; the
    // character it typed says which key of a US keyboard types it.
    if (meaning.action == windows_pc::KeyAction::none && character >= 0x20 && character < 0x7F &&
        !pressed.ctrl && !pressed.alt) {
        meaning = windows_pc::KeyMeaning{
            windows_pc::KeyAction::key,
            {character,
             keyboard_layout::scanCodeOfAscii(static_cast<uint8_t>(
                 character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character))}};
    }
    return meaning;
}

} // namespace

namespace windows_pc {

void consoleOpen()
{
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    outputIsConsole = output != INVALID_HANDLE_VALUE && GetConsoleMode(output, &mode) != 0;
    inputIsConsole = input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &foundInputMode) != 0;
    foundOutputPage = GetConsoleOutputCP();
    foundInputPage = GetConsoleCP();
    if (outputIsConsole) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (GetConsoleScreenBufferInfo(output, &info) != 0) {
            foundAttributes = info.wAttributes;
        }
        SetConsoleOutputCP(437);
    }
    shownAttribute = static_cast<uint8_t>(foundAttributes);
    // The program's lines end in CR LF of their own: a file or pipe gets
    // them as they are, not with a second CR.
    _setmode(_fileno(stdout), _O_BINARY);
    if (inputIsConsole) {
        SetConsoleCP(437);
        SetConsoleMode(input,
                       foundInputMode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                            ENABLE_PROCESSED_INPUT));
    }
    SetConsoleCtrlHandler(onControl, TRUE);
    opened = true;
}

bool consoleHasKeyboard()
{
    return inputIsConsole;
}

void* consoleInputHandle()
{
    return inputIsConsole ? input : nullptr;
}

void consolePoll()
{
    if (!inputIsConsole) {
        return;
    }
    DWORD waiting = 0;
    while (GetNumberOfConsoleInputEvents(input, &waiting) != 0 && waiting > 0) {
        INPUT_RECORD records[16];
        DWORD read = 0;
        if (ReadConsoleInputA(input, records, 16, &read) == 0) {
            return;
        }
        for (DWORD i = 0; i < read; ++i) {
            if (records[i].EventType != KEY_EVENT || !records[i].Event.KeyEvent.bKeyDown) {
                continue;
            }
            const KeyMeaning meaning = meaningOf(records[i].Event.KeyEvent);
            // Alt+Enter and F11 are the window's, from the console too.
            if (meaning.action == KeyAction::toggleFullScreen) {
                windowToggleFullScreen();
                continue;
            }
            for (WORD repeat = 0; repeat < records[i].Event.KeyEvent.wRepeatCount; ++repeat) {
                keyPressed(meaning);
            }
        }
    }
}

void consoleTextModeSet()
{
    if (!outputIsConsole) {
        return;
    }
    // A mode set clears the screen: the console's window, in the colours
    // the console was found in, the cursor at its top left.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output, &info) == 0) {
        return;
    }
    const SMALL_RECT& shown = info.srWindow;
    const DWORD width = static_cast<DWORD>(info.dwSize.X);
    for (SHORT row = shown.Top; row <= shown.Bottom; ++row) {
        DWORD done = 0;
        FillConsoleOutputCharacterA(output, ' ', width, COORD{0, row}, &done);
        FillConsoleOutputAttribute(output, foundAttributes, width, COORD{0, row}, &done);
    }
    SetConsoleCursorPosition(output, COORD{0, shown.Top});
    SetConsoleTextAttribute(output, foundAttributes);
    shownAttribute = static_cast<uint8_t>(foundAttributes);
}

void consoleCharacter(uint8_t character, uint8_t attribute)
{
    if (!outputIsConsole) {
        std::fputc(character, stdout);
        return;
    }
    if (attribute != shownAttribute && character >= 0x20) {
        SetConsoleTextAttribute(output, attribute);
        shownAttribute = attribute;
    }
    DWORD written = 0;
    WriteConsoleA(output, &character, 1, &written, nullptr);
}

void consoleErrorLine(const char* line)
{
    consoleFlush();
    std::fputs(line, stderr);
    std::fflush(stderr);
}

void consoleFlush()
{
    std::fflush(stdout);
}

void consoleRestore()
{
    if (!opened) {
        return;
    }
    consoleFlush();
    if (outputIsConsole) {
        SetConsoleTextAttribute(output, foundAttributes);
        shownAttribute = static_cast<uint8_t>(foundAttributes);
        // A blank in those colours where the cursor stands, taken back: a
        // console that shows itself in a terminal (Wine's) sends a colour
        // on to it only with a character, and the shell's next line would
        // come in the farewell's last colour.
        DWORD written = 0;
        WriteConsoleA(output, " \b", 2, &written, nullptr);
        SetConsoleOutputCP(foundOutputPage);
    }
    if (inputIsConsole) {
        SetConsoleMode(input, foundInputMode);
        SetConsoleCP(foundInputPage);
    }
}

} // namespace windows_pc
