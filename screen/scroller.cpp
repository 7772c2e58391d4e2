#include "screen/scroller.h"

#include "platform/pc.h"
#include "screen/compose_screen.h"
#include "screen/glyph_table.h"
#include "screen/scroll_text.h"
#include "vocabulary/frame_state.h"

namespace {

// Glyph rows 0..7 show on every second row of the window, from row 180 down.
constexpr int kTextTop = 180;
constexpr int kTextRows = 8;

// The strip takes over column 29, the frame's inner column, on the text rows.
constexpr int kStripLeft = 29;
constexpr int kStripRight = 290;
constexpr int kStepPixels = 2;

constexpr uint16_t kFramesPerCharacter = 8;

uint8_t glyphPixel(uint8_t code, uint16_t column, int row)
{
    if (code < kGlyphFirstCode || code >= kGlyphFirstCode + kGlyphCount) {
        return 0;
    }
    return GlyphTable[code - kGlyphFirstCode][column][row];
}

} // namespace

void scrollStep()
{
    // The counter is read as unsigned 16 bits: up to 32,767 that is the
    // signed value, and past the wrap the text simply runs on, frame 32,768
    // drawing the glyph column after frame 32,767's. Only when the counter
    // comes back to 0, after 65,536 frames (15.6 minutes), does the text jump
    // from line 2, character 49 to the start; 65,536 is not a multiple of the
    // text's 16,048 frames, and the text puts a sentence end at that point.
    const uint16_t n = static_cast<uint16_t>(frameCounter);
    const uint16_t glyphColumn = n % kFramesPerCharacter;
    const uint16_t character = (n / kFramesPerCharacter) % kScrollLineLength;
    const uint16_t line = (n / (kFramesPerCharacter * kScrollLineLength)) % kScrollLineCount;
    const auto code = static_cast<uint8_t>(ScrollText[line][character]);

    for (int s = 0; s < kTextRows; ++s) {
        const auto rowStart = static_cast<uint16_t>(kScreenWidth * (kTextTop + 2 * s));
        // Ascending, each byte read before it is overwritten: the row moves
        // two pixels left and columns 29 and 30 fall off.
        for (int x = kStripLeft; x <= kStripRight - kStepPixels; ++x) {
            videoMemory(static_cast<uint16_t>(rowStart + x)) =
                videoMemory(static_cast<uint16_t>(rowStart + x + kStepPixels));
        }
        const uint8_t v = glyphPixel(code, glyphColumn, s);
        videoMemory(static_cast<uint16_t>(rowStart + kStripRight)) = v;
        videoMemory(static_cast<uint16_t>(rowStart + kStripRight - 1)) = v;
    }
}
