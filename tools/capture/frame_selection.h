// Which frames intro-capture writes: all of them, or those of a list such as
// "0,1,100-110,32768".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FrameSelection {
  public:
    // Every frame.
    FrameSelection() = default;

    // Numbers and inclusive ranges A-B (A <= B), separated by commas. False,
    // with the reason, for a list that is not well formed.
    bool parse(std::string_view list, std::string& why);

    bool contains(uint32_t frame) const;

  private:
    struct Span {
        uint32_t first;
        uint32_t last;
    };
    bool all_ = true;
    std::vector<Span> spans_;
};

// A frame number or a count: decimal digits only, within 32 bits.
bool parseFrameNumber(std::string_view text, uint32_t& number);
