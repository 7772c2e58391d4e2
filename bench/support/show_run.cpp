/*
 * Runs the whole intro under a frame callback that lets a benchmark look in after each pass and
 * also ends the show. Program state is reset and the machine powered on before the keys are typed,
 * and they must be waiting before introMain starts.
 */
#include "bench/support/show_run.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "driver/program_state.h"
#include "platform/pc.h"

namespace bench {

void enterRunFolder()
{
    if (chdir(INTRO_RUN_DIR) != 0) {
        std::fprintf(stderr, "cannot enter %s, where the data files are built\n", INTRO_RUN_DIR);
        std::exit(1);
    }
}

headless::RunResult runShow(std::string_view keys, uint32_t frames,
                            const std::function<void(uint32_t passes)>& eachPass)
{
    enterRunFolder();
    resetProgramState();
    headless::powerOn();
    headless::typeText(keys);
    headless::onFrame([&](const headless::Frame& frame) {
        const uint32_t passes = frame.number;
        if (passes == 0) {
            return; // the start-up picture
        }
        if (eachPass) {
            eachPass(passes);
        }
        // Pass 0 has already returned, so frames must be at least 1 or this key is never typed.
        if (passes == frames) {
            headless::typeText(" ");
        }
    });
    headless::RunResult result = headless::run(introMain);
    // The callback holds references to this call's parameters, so it must not outlive the call.
    headless::onFrame(nullptr);
    if (result.exitCode != 0 || headless::framePassesDone() != frames) {
        std::fprintf(stderr, "the intro ended with code %d after %u frames, not 0 after %u\n",
                     result.exitCode, headless::framePassesDone(), frames);
        std::exit(1);
    }
    return result;
}

} // namespace bench
