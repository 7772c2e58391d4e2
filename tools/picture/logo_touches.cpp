#include "tools/picture/logo_touches.h"

#include <string_view>

#include "tools/picture/logo.h"

namespace {

// A patch of pixels from its top-left corner, its rows parted by '/'. Each
// character is a colour of the grey-blue ramp, '1' (entry 93) to 'm' (entry
// 114) in the order 1..9, a..m; ':' is the outline's 91 and ',' the
// shadow's 90; a space leaves the pixel as drawn.
struct Touch {
    int x;
    int y;
    std::string_view patch;
};

uint8_t colourOf(char mark)
{
    if (mark == ':') {
        return 91;
    }
    if (mark == ',') {
        return 90;
    }
    if (mark >= '1' && mark <= '9') {
        return static_cast<uint8_t>(92 + (mark - '0'));
    }
    return static_cast<uint8_t>(102 + (mark - 'a'));
}

// A glare across the lower face of each letter's first stroke, where the
// chrome catches the bright ground: a short diagonal from upper right to
// lower left, as a window's reflection lies on bent metal.
constexpr std::string_view kGlare = "   m/  mk/ mk /mk  /k   ";
// Where the light strikes the top edge of each stroke first, and where the
// left edge turns to the ground under the horizon.
constexpr std::string_view kHotCorner = "m";
constexpr std::string_view kCatchLight = "m/k";
// The big glints sit where the eye lands, on the word's corners and on the
// E at its middle; the small sparkles on the rounded bottoms of O and U.
constexpr std::string_view kGlint = "     7     /     e     /    9k9    /3aeklmlkea3/"
                                    "    9k9    /     e     /     7     ";
constexpr std::string_view kSparkle = " h /hmh/ h ";

constexpr Touch kTouches[] = {
    // Glare: V, O, R, K, E, L, U, N, D.
    {25, 24, kGlare},
    {53, 24, kGlare},
    {86, 24, kGlare},
    {119, 24, kGlare},
    {152, 24, kGlare},
    {181, 24, kGlare},
    {209, 24, kGlare},
    {242, 24, kGlare},
    {275, 24, kGlare},
    // The top-left pixel of every stroke's top.
    {41, 4, kHotCorner},
    {61, 4, kHotCorner},
    {88, 4, kHotCorner},
    {121, 4, kHotCorner},
    {138, 4, kHotCorner},
    {154, 4, kHotCorner},
    {183, 4, kHotCorner},
    {211, 4, kHotCorner},
    {231, 4, kHotCorner},
    {244, 4, kHotCorner},
    {264, 4, kHotCorner},
    {277, 4, kHotCorner},
    // The left edges under the horizon: V, O, R, K, E, L, U, D.
    {22, 23, kCatchLight},
    {50, 23, kCatchLight},
    {83, 22, kCatchLight},
    {116, 23, kCatchLight},
    {150, 21, kCatchLight},
    {179, 21, kCatchLight},
    {207, 21, kCatchLight},
    {272, 23, kCatchLight},
    // Glints, from their top-left corners: centred on (21, 4), (176, 4) and
    // (296, 4); sparkles on (54, 34) and (213, 34).
    {16, 1, kGlint},
    {171, 1, kGlint},
    {291, 1, kGlint},
    {53, 33, kSparkle},
    {212, 33, kSparkle},
};

} // namespace

void addHandTouches(std::vector<uint8_t>& picture)
{
    for (const Touch& touch : kTouches) {
        int x = touch.x;
        int y = touch.y;
        for (const char mark : touch.patch) {
            if (mark == '/') {
                x = touch.x;
                ++y;
                continue;
            }
            // The picture's outermost rows and columns stay transparent.
            if (mark != ' ' && x > 0 && x < kPictureWidth - 1 && y > 0 && y < kPictureHeight - 1) {
                picture[y * kPictureWidth + x] = colourOf(mark);
            }
            ++x;
        }
    }
}
