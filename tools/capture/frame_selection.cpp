/*
 * Turns a comma-separated list into inclusive spans and looks frame numbers up in them one by one.
 * A failed parse leaves the earlier selection in force, as the spans are gathered locally and
 * stored only at the end.
 */
#include "tools/capture/frame_selection.h"

#include <cstdint>
#include <utility>

bool parseFrameNumber(std::string_view text, uint32_t& number)
{
    // Ten digits are enough for 4294967295, and keep value far below the 64-bit limit. Leading
    // zeros count towards the ten.
    if (text.empty() || text.size() > 10) {
        return false;
    }
    uint64_t value = 0;
    for (char digit : text) {
        if (digit < '0' || digit > '9') {
            return false;
        }
        value = 10 * value + static_cast<uint64_t>(digit - '0');
    }
    if (value > UINT32_MAX) {
        return false;
    }
    number = static_cast<uint32_t>(value);
    return true;
}

bool FrameSelection::parse(std::string_view list, std::string& why)
{
    std::vector<Span> spans;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        const std::string_view item = list.substr(start, comma - start);
        const size_t dash = item.find('-');
        Span span{};
        // A lone number fills both ends, so "7" becomes 7-7. An empty item, as after a trailing
        // comma, is refused by parseFrameNumber.
        const bool wellFormed =
            dash == std::string_view::npos
                ? parseFrameNumber(item, span.first) && parseFrameNumber(item, span.last)
                : parseFrameNumber(item.substr(0, dash), span.first) &&
                      parseFrameNumber(item.substr(dash + 1), span.last);
        if (!wellFormed || span.first > span.last) {
            why = "bad frame list item \"" + std::string(item) +
                  "\": give frame numbers N or ranges A-B with A <= B, separated by commas";
            return false;
        }
        spans.push_back(span);
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    all_ = false;
    spans_ = std::move(spans);
    return true;
}

bool FrameSelection::contains(uint32_t frame) const
{
    if (all_) {
        return true;
    }
    for (const Span& span : spans_) {
        if (span.first <= frame && frame <= span.last) {
            return true;
        }
    }
    return false;
}
