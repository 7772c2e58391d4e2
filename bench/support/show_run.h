// The intro run whole on the headless PC, over the data files the build
// made, for the benchmarks that time start-up or the frame loop as the
// program runs them.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/headless/headless.h"

namespace bench {

// One run from program start: the keys typed ahead ("n" for no card,
// "\r\r\r" for the card at its defaults), the show ended by a space after
// `frames` passes of the frame loop, eachPass called after every pass.
// Stops the process if the run does not end normally.
headless::RunResult runShow(std::string_view keys, uint32_t frames,
                            const std::function<void(uint32_t passes)>& eachPass = {});

// Makes the folder with the built data files the current directory.
void enterRunFolder();

} // namespace bench
