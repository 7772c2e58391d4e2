/*
 * Takes keys from a key_script::Script one at a time until it has ended; after a fault, keys still
 * holds those read before it.
 */
#include "tools/capture/key_script.h"

#include "platform/key_script.h"

bool decodeKeyScript(std::string_view text, std::vector<keyboard_layout::BiosKey>& keys,
                     std::string& why)
{
    keys.clear();
    key_script::Script script{text.data(), text.size()};
    while (!key_script::ended(script)) {
        keyboard_layout::BiosKey key;
        const char* fault = "";
        if (!key_script::takeKey(script, key, fault)) {
            why = fault;
            return false;
        }
        keys.push_back(key);
    }
    return true;
}
