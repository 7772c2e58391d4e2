// The keys given to intro-capture's --keys, and to the page's address:
// text with escapes, read by the shared key-script rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard_layout.h"

// The script's keys, in order. False, with the reason, for a text that is
// not well formed.
bool decodeKeyScript(std::string_view text, std::vector<keyboard_layout::BiosKey>& keys,
                     std::string& why);
