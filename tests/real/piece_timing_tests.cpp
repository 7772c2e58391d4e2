// Which stretch of machine time each piece the audio device asks for stands
// for: a fixed latency behind the host's clock from the first piece on,
// whatever the device's own pace.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/desktop/audio/piece_timing.h"

namespace {

using desktop::planPiece;

constexpr uint64_t kMilli = 1'000'000;
constexpr uint64_t kHost = 9'000 * kMilli;
// 512 samples at 44.1 kHz.
constexpr uint64_t kPiece = 11'609'977;
constexpr uint64_t kBehind = desktop::kKnownAfterNanoseconds + desktop::kEarlyRoomNanoseconds;

struct PieceCase {
    const char* name;
    bool placed;
    // The stream's next sample, as an offset from the host's time.
    int64_t startFromHost;
    bool moves;
    // The wait, as an offset from the host's time; 0 for none.
    int64_t waitFromHost;
};

void PrintTo(const PieceCase& pieceCase, std::ostream* out)
{
    *out << pieceCase.name;
}

class DevicePiece : public testing::TestWithParam<PieceCase> {};

TEST_P(DevicePiece, StandsForItsStretchOfMachineTime)
{
    const PieceCase& piece = GetParam();
    const uint64_t start = static_cast<uint64_t>(static_cast<int64_t>(kHost) + piece.startFromHost);
    const desktop::PiecePlan plan = planPiece(piece.placed, start, kPiece, kHost);
    EXPECT_EQ(plan.move, piece.moves);
    if (piece.moves) {
        EXPECT_EQ(plan.moveToNs, kHost - kBehind);
    }
    const uint64_t wait =
        piece.waitFromHost == 0
            ? 0
            : static_cast<uint64_t>(static_cast<int64_t>(kHost) + piece.waitFromHost);
    EXPECT_EQ(plan.waitUntilHostNs, wait);
}

constexpr auto kBehindNs = static_cast<int64_t>(kBehind);
constexpr auto kPieceNs = static_cast<int64_t>(kPiece);
constexpr auto kKnownNs = static_cast<int64_t>(desktop::kKnownAfterNanoseconds);
constexpr auto kMostBehindNs = static_cast<int64_t>(desktop::kMostBehindNanoseconds);

INSTANTIATE_TEST_SUITE_P(
    Pieces, DevicePiece,
    testing::Values(
        // The first piece: placed a latency behind, with room to spare.
        PieceCase{"FirstIsPlacedBehindTheHost", false, 0, true, 0},
        // A device keeping the host's pace asks as its stream comes due.
        PieceCase{"OnTimeGoesAtOnce", true, -kBehindNs, false, 0},
        // One a little early still finds the stretch known.
        PieceCase{"EarlyWithinTheRoom", true, -kKnownNs - kPieceNs, false, 0},
        // One too early waits until the end of its stretch is known.
        PieceCase{"TooEarlyWaits", true, -kKnownNs - kPieceNs + 5 * static_cast<int64_t>(kMilli),
                  false, 5 * static_cast<int64_t>(kMilli)},
        PieceCase{"FarAheadWaitsLong", true, 0, false, kPieceNs + kKnownNs},
        // A slow device falls behind: it carries on, however far, up to a
        // point, and is moved on past it.
        PieceCase{"BehindCarriesOn", true, -kBehindNs - kMostBehindNs, false, 0},
        PieceCase{"FarBehindIsMovedOn", true, -kBehindNs - kMostBehindNs - kPieceNs - 1, true, 0}),
    [](const testing::TestParamInfo<PieceCase>& info) { return info.param.name; });

} // namespace
