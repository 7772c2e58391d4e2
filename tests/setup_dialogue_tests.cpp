#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/program_state.h"
#include "platform/headless/headless.h"
#include "platform/headless/voice_recorder.h"
#include "platform/pc.h"
#include "sound/music.h"
#include "sound/voice_driver.h"
#include "tests/support/show_folder.h"
#include "textscreens/setup_dialogue.h"

namespace {

const std::string kIntroLines =
    "           -Second version of first intro from VORKELUND-\r\n"
    "\r\n"
    " This intro requires AT-class computer with VGA-card.\r\n"
    " It also features digitized music for all SoundBlaster owners.\r\n"
    " If you have a SB and its IO is 220h and IRQ is 7, just press enter 3 times!\r\n";
const std::string kSoundPrompt = " So, tell me do you have SoundBlaster [Y/n]:";
const std::string kPortPrompt = " Tell me yer SB's IO-address [210h=1,220h=2,...]:";
const std::string kIrqPrompt = " OK. Now tell me yer SB's IRQ setting [1,2,...7]:";

const std::string kWithoutCard = kIntroLines + kSoundPrompt + "\r\n";
const std::string kWithCard = kWithoutCard + kPortPrompt + "\r\n" + kIrqPrompt + "\r\n Thanx!\r\n";

// One key of a script: a character, or an extended key (character 0 and
// its scan code).
struct Key {
    uint8_t character;
    uint8_t scanCode = 0;
};
constexpr Key extended(uint8_t scanCode)
{
    return Key{0, scanCode};
}
// Scan codes of extended keys: Alt-N's is '1', Alt-Comma's is '3', and the
// cursor-up key's is 'H'.
constexpr uint8_t kAltN = 0x31;
constexpr uint8_t kAltComma = 0x33;
constexpr uint8_t kCursorUp = 0x48;

void typeScript(const std::vector<Key>& keys)
{
    for (const Key& key : keys) {
        if (key.character == 0) {
            headless::typeExtendedKey(key.scanCode);
        } else {
            headless::typeText(std::string(1, static_cast<char>(key.character)));
        }
    }
}

bool keyLeftWaiting = false;

// The start-up up to the dialogue, then a stop.
void dialogueProgram()
{
    resetVoiceDriver();
    resetMusic();
    resetSetupDialogue();
    consoleInit();
    loadVoiceDriver();
    runSetupDialogue();
    keyLeftWaiting = keyPressed();
    stopProgram(0);
}

struct DialogueOutcome {
    headless::RunResult run;
    std::optional<uint16_t> port;
    std::optional<uint16_t> irq;
    size_t driverCallCount = 0;
};

// On the PC as it stands. What the driver learned comes from its own call
// log.
DialogueOutcome runTypedDialogue()
{
    DialogueOutcome outcome;
    outcome.run = headless::run(dialogueProgram);
    for (const headless::DriverCallRecord& call : headless::driverCalls()) {
        if (call.function == 1) {
            outcome.port = call.axIn;
        } else if (call.function == 2) {
            outcome.irq = call.axIn;
        }
    }
    outcome.driverCallCount = headless::driverCalls().size();
    return outcome;
}

DialogueOutcome runDialogue(const std::vector<Key>& keys)
{
    headless::powerOn();
    typeScript(keys);
    return runTypedDialogue();
}

struct DialogueCase {
    const char* name;
    std::vector<Key> keys;
    uint16_t port;
    uint16_t irq;
};

void expectCardDialogue(const DialogueCase& c)
{
    SCOPED_TRACE(c.name);
    const DialogueOutcome outcome = runDialogue(c.keys);
    EXPECT_EQ(outcome.run.exitCode, 0);
    EXPECT_FALSE(outcome.run.waitedForKeyForever);
    EXPECT_EQ(outcome.run.output, kWithCard);
    EXPECT_TRUE(soundEnabled);
    EXPECT_EQ(outcome.port, c.port);
    EXPECT_EQ(outcome.irq, c.irq);
    // The card is initialised later, by the music: only functions 1 and 2.
    EXPECT_EQ(outcome.driverCallCount, 2u);
}

class SetupDialogue : public ::testing::Test {
  protected:
    ShowFolder folder;
};

TEST_F(SetupDialogue, AnyKeyButNAtTheFirstQuestionMeansACard)
{
    const DialogueCase cases[] = {
        {"Enter three times", {{'\r'}, {'\r'}, {'\r'}}, 0x220, 7},
        {"y", {{'y'}, {'\r'}, {'\r'}}, 0x220, 7},
        {"Y", {{'Y'}, {'\r'}, {'\r'}}, 0x220, 7},
        {"space", {{' '}, {'\r'}, {'\r'}}, 0x220, 7},
        {"another letter", {{'j'}, {'\r'}, {'\r'}}, 0x220, 7},
        {"Escape", {{0x1B}, {'\r'}, {'\r'}}, 0x220, 7},
    };
    for (const DialogueCase& c : cases) {
        expectCardDialogue(c);
    }
}

TEST_F(SetupDialogue, NAnswersNoAndTheDriverHearsNothing)
{
    for (uint8_t no : {'n', 'N'}) {
        SCOPED_TRACE(static_cast<char>(no));
        // The keys after 'n' would answer questions that must not come.
        const DialogueOutcome outcome = runDialogue({{no}, {'1'}, {'1'}});
        EXPECT_EQ(outcome.run.exitCode, 0);
        EXPECT_EQ(outcome.run.output, kWithoutCard);
        EXPECT_FALSE(soundEnabled);
        EXPECT_EQ(outcome.driverCallCount, 0u);
        EXPECT_TRUE(keyLeftWaiting);
    }
}

TEST_F(SetupDialogue, PortKeysAreMatchedExactlyWith220hForAnyOther)
{
    const std::pair<uint8_t, uint16_t> answers[] = {
        {'1', 0x210}, {'2', 0x220}, {'3', 0x230},  {'4', 0x240}, {'5', 0x250},
        {'6', 0x260}, {'0', 0x220}, {'7', 0x220},  {'8', 0x220}, {'9', 0x220},
        {'a', 0x220}, {'!', 0x220}, {'\r', 0x220},
    };
    for (const auto& [key, port] : answers) {
        const std::string name = "port key " + std::to_string(key);
        expectCardDialogue({name.c_str(), {{'y'}, {key}, {'\r'}}, port, 7});
    }
}

TEST_F(SetupDialogue, IrqKeysOneToEightGiveTheirDigitAndAnyOther7)
{
    const std::pair<uint8_t, uint16_t> answers[] = {
        {'1', 1}, {'2', 2}, {'3', 3}, {'4', 4}, {'5', 5}, {'6', 6},  {'7', 7},
        {'8', 8}, {'0', 7}, {'9', 7}, {'x', 7}, {'*', 7}, {'\r', 7},
    };
    for (const auto& [key, irq] : answers) {
        const std::string name = "IRQ key " + std::to_string(key);
        expectCardDialogue({name.c_str(), {{'y'}, {'2'}, {key}}, 0x220, irq});
    }
}

// An extended key answers with its 0, and its scan code, taken as a
// character, answers the next question without a key being read for it.
TEST_F(SetupDialogue, ExtendedKeyScanCodeAnswersTheNextQuestion)
{
    const DialogueCase cases[] = {
        {"Alt-N at the first question gives port '1'", {extended(kAltN), {'5'}}, 0x210, 5},
        {"cursor up at the first question gives port 'H'", {extended(kCursorUp), {'3'}}, 0x220, 3},
        {"Alt-Comma at the port question gives IRQ '3'", {{'\r'}, extended(kAltComma)}, 0x220, 3},
    };
    for (const DialogueCase& c : cases) {
        expectCardDialogue(c);
        EXPECT_FALSE(keyLeftWaiting);
    }
}

TEST_F(SetupDialogue, ExtendedKeyAtTheIrqQuestionLeavesItsScanCodeWaiting)
{
    const DialogueOutcome outcome = runDialogue({{'\r'}, {'4'}, extended(kAltN)});
    EXPECT_EQ(outcome.run.output, kWithCard);
    EXPECT_EQ(outcome.port, 0x240);
    EXPECT_EQ(outcome.irq, 7);
    EXPECT_TRUE(keyLeftWaiting);
}

// The whole program: the scan code left waiting is the key that ends the
// show, after its first frame.
TEST_F(SetupDialogue, ExtendedKeyAtTheIrqQuestionEndsTheShowAfterOneFrame)
{
    headless::powerOn();
    typeScript({{'\r'}, {'\r'}, extended(kCursorUp)});
    const headless::RunResult run = headless::run([] {
        resetProgramState();
        introMain();
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.substr(0, kWithCard.size()), kWithCard);
    EXPECT_EQ(headless::framePassesDone(), 1u);
    ASSERT_GE(headless::driverCalls().size(), 2u);
    EXPECT_EQ(headless::driverCalls()[1].function, 2);
    EXPECT_EQ(headless::driverCalls()[1].axIn, 7);
}

// The headless PC types every key ahead, but a Ctrl-Break must come while
// the program waits at a question: it is typed at the chosen key read.
void breakAtKeyRead(uint32_t question)
{
    headless::onKeyRead([question](uint32_t reads) {
        if (reads == question) {
            headless::typeCtrlBreak();
        }
    });
}

TEST_F(SetupDialogue, CtrlBreakAtAQuestionStopsWithCaretCAndExitCode255)
{
    struct Case {
        uint32_t question;
        std::string transcript;
        std::optional<uint16_t> port;
    };
    const Case cases[] = {
        {1, kIntroLines + kSoundPrompt + "^C\r\n", std::nullopt},
        {2, kWithoutCard + kPortPrompt + "^C\r\n", std::nullopt},
        {3, kWithoutCard + kPortPrompt + "\r\n" + kIrqPrompt + "^C\r\n", 0x230},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        headless::powerOn();
        typeScript({{'y'}, {'3'}, {'5'}});
        breakAtKeyRead(c.question);
        const DialogueOutcome outcome = runTypedDialogue();
        EXPECT_EQ(outcome.run.exitCode, 255);
        EXPECT_EQ(outcome.run.output, c.transcript);
        // The driver learns each answer at once, and no answer after the
        // break.
        EXPECT_EQ(outcome.port, c.port);
        EXPECT_EQ(outcome.irq, std::nullopt);
    }
}

} // namespace
