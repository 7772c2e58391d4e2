// The voice data decoder: each block type, repeats, the extended formats,
// and data that ends where it should not.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "platform/machine/voice/voc_decoder.h"
#include "tests/support/voice_data.h"

namespace {

using voice::VocEvent;
using namespace voicedata;

// Silence is 0x80, and each step away from it is worth 256: 0xFF gives 127 * 256 = 32512, and 0x00
// gives -128 * 256 = -32768.
TEST(VocDecoderPcm, WidensEightBitSamplesAtTheTimeConstantsRate)
{
    const Decoded decoded =
        decodeAll(join({soundData(156, 0, {0x80, 0x00, 0xFF, 0x81}), terminator()}));
    EXPECT_EQ(decoded, (Decoded{sound(10000, 1, {0, -32768, 32512, 256})}));
}

TEST(VocDecoderPcm, RateFollowsTheTimeConstant)
{
    // The rate is 1000000 / (256 - time constant) with the fraction dropped: 165 gives 1000000 /
    // 91 = 10989, and 0 gives 1000000 / 256 = 3906.
    const struct {
        uint8_t timeConstant;
        uint32_t rateHz;
    } cases[] = {{0, 3906}, {156, 10000}, {165, 10989}, {206, 20000}, {255, 1000000}};
    for (const auto& c : cases) {
        const Decoded decoded = decodeAll(soundData(c.timeConstant, 0, {1}));
        ASSERT_EQ(decoded.size(), 1u);
        EXPECT_EQ(decoded[0].rateHz, c.rateHz) << "time constant " << int{c.timeConstant};
    }
}

// Block 2 carries on block 1's format and, for ADPCM, its prediction: the
// pair sounds as one block with both halves' bytes.
TEST(VocDecoderContinuation, CarriesOnTheSoundDataBlock)
{
    for (const uint8_t packing : {0, 1, 2, 3}) {
        // For packings 1 to 3 the 128 is the reference byte. Block 2 has none of its own, so
        // taking its first byte, 0x5A, for one would make the two results differ.
        const Decoded split = decodeAll(join(
            {soundData(156, packing, {128, 0x77, 0x19}), block(2, {0x5A, 0xE3}), terminator()}));
        const Decoded whole =
            decodeAll(join({soundData(156, packing, {128, 0x77, 0x19, 0x5A, 0xE3})}));
        EXPECT_EQ(split, whole) << "packing " << int{packing};
    }
}

// With no format to carry on, the three bytes of block 2 yield neither samples nor an end, and the
// sound data after them plays as usual: 0x90 is 16 steps above silence, 0x1000.
TEST(VocDecoderContinuation, WithoutSoundDataBeforeItIsSilentlySkipped)
{
    EXPECT_EQ(decodeAll(join({block(2, {1, 2, 3}), soundData(156, 0, {0x90})})),
              (Decoded{sound(10000, 1, {0x1000})}));
}

// A fresh sound data block starts its ADPCM from its own reference byte.
TEST(VocDecoderAdpcm, EachSoundDataBlockStartsFromItsReference)
{
    const Decoded decoded =
        decodeAll(join({soundData(156, 1, {128, 0x77}), soundData(156, 1, {100, 0x11})}));
    // The reference is itself a sample, so each block gives three. From 128, the first code 7 adds
    // 7 and the second adds 15, because the step has grown. The second block begins at 100 and its
    // codes 1 add 1 each, which shows that the step starts afresh as well as the prediction.
    EXPECT_EQ(decoded, (Decoded{sound(10000, 1,
                                      {0, 7 * 256, 22 * 256, (100 - 128) * 256, (101 - 128) * 256,
                                       (102 - 128) * 256})}));
}

TEST(VocDecoderSilence, PlaysLengthPlusOneSilentSamplesAtItsOwnRate)
{
    const Decoded decoded =
        decodeAll(join({soundData(156, 0, {0xC0}), silence(4, 206), soundData(156, 0, {0x40})}));
    // Time constant 206 gives 20000 Hz, and length 4 gives five zeros. The change of rate keeps
    // the silence in a stretch of its own, and the last block returns to 10000 Hz with its own
    // time constant.
    EXPECT_EQ(decoded, (Decoded{sound(10000, 1, {0x4000}), sound(20000, 1, {0, 0, 0, 0, 0}),
                                sound(10000, 1, {-0x4000})}));
}

TEST(VocDecoderMarker, ComesBetweenTheSamplesAroundIt)
{
    // The marker must come out after the last sample before it and ahead of the first one after
    // it, so the sound appears as two stretches.
    const Decoded decoded = decodeAll(
        join({soundData(156, 0, {0x81, 0x82}), marker(0x1234), soundData(156, 0, {0x83})}));
    EXPECT_EQ(decoded,
              (Decoded{sound(10000, 1, {256, 512}), markerEvent(0x1234), sound(10000, 1, {768})}));
}

TEST(VocDecoderSkipping, TextAndUnknownBlocksAreSkippedByTheirLength)
{
    // The text holds the bytes 1 and 2, which are also block types, so only skipping by the length
    // lands on the next real block. Block 0x55 has an empty body, and the step over it is just its
    // four header bytes.
    const Decoded decoded =
        decodeAll(join({text("by us\x01\x02"), soundData(156, 0, {0x81}), block(0x0B, {0, 0, 0}),
                        block(0x55, {}), soundData(156, 0, {0x82})}));
    EXPECT_EQ(decoded, (Decoded{sound(10000, 1, {256, 512})}));
}

TEST(VocDecoderTerminator, EndsTheDataEvenWithBlocksAfterIt)
{
    EXPECT_EQ(decodeAll(join({soundData(156, 0, {0x81}), terminator(), soundData(156, 0, {0x82})})),
              (Decoded{sound(10000, 1, {256})}));
}

// Count n plays the blocks between the repeat blocks n + 1 times.
TEST(VocDecoderRepeat, PlaysTheLoopCountPlusOneTimes)
{
    for (const uint16_t count : {0, 1, 4}) {
        const Decoded decoded = decodeAll(
            join({soundData(156, 0, {0x81}), repeatStart(count), soundData(156, 0, {0x82, 0x83}),
                  repeatEnd(), soundData(156, 0, {0x84})}));
        // For count 1 this becomes 256, 512, 768, 512, 768, 1024: the sample before the loop, two
        // passes, and the sample after it. Count 0 still plays the body once.
        std::vector<int16_t> expected{256};
        for (int pass = 0; pass <= count; ++pass) {
            expected.insert(expected.end(), {512, 768});
        }
        expected.push_back(1024);
        EXPECT_EQ(decoded, (Decoded{sound(10000, 1, expected)})) << "count " << count;
    }
}

TEST(VocDecoderRepeat, FFFFhRepeatsForEver)
{
    // This drives the decoder directly, since decodeAll() on an endless loop would run on to its
    // limit of a million calls.
    voice::VocDecoder decoder;
    const Bytes data =
        join({repeatStart(0xFFFF), soundData(156, 0, {0x81, 0x82, 0x83}), repeatEnd()});
    decoder = voice::VocDecoder(data.data(), data.size());
    int16_t out[64];
    size_t samples = 0;
    for (int call = 0; call < 1000; ++call) {
        const voice::VocOutput output = decoder.next(out, 64);
        ASSERT_EQ(output.event, VocEvent::samples);
        samples += output.frames;
    }
    // A pass has three samples, so reaching 1000 takes the decoder into its 334th pass.
    EXPECT_GE(samples, 1000u);
}

// A loop whose pass plays nothing would spin without end; it ends instead.
TEST(VocDecoderRepeat, ALoopWithNothingToPlayEnds)
{
    for (const uint16_t count : {3, 0xFFFF}) {
        // Neither the marker, the text nor the empty sound data counts as something played. The
        // marker therefore comes out once, not count + 1 times, and decoding goes on with the
        // block behind the loop.
        EXPECT_EQ(decodeAll(join({repeatStart(count), marker(7), text("x"), soundData(156, 0, {}),
                                  repeatEnd(), soundData(156, 0, {0x81})})),
                  (Decoded{markerEvent(7), sound(10000, 1, {256})}))
            << "count " << count;
    }
}

// The stray repeat end neither stops the decoder nor sends it back, so the samples on both sides
// join into one stretch.
TEST(VocDecoderRepeat, AnEndWithoutAStartIsIgnored)
{
    EXPECT_EQ(decodeAll(join({soundData(156, 0, {0x81}), repeatEnd(), soundData(156, 0, {0x82})})),
              (Decoded{sound(10000, 1, {256, 512})}));
}

// The extended block's rate, packing and channels stand in for those of the
// sound data block after it, and only that one.
TEST(VocDecoderExtended, SetsTheNextSoundDataBlocksFormat)
{
    // The extended time constant is 65536 - 256000000 / (channels * rate), so stereo doubles the
    // divisor: 65536 - 8000 = 57536.
    const uint16_t stereo16000 = static_cast<uint16_t>(65536 - 256000000 / (2 * 16000));
    // The first sound data block asks for packing 3 at 10000 Hz and must have both overruled. The
    // second has no extended block before it and plays as plain mono by its own fields.
    const Decoded decoded =
        decodeAll(join({extended(stereo16000, 0, 1), soundData(156, 3, {0x81, 0x82, 0x83, 0x84}),
                        soundData(156, 0, {0x85})}));
    EXPECT_EQ(decoded, (Decoded{sound(16000, 2, {256, 512, 768, 1024}), sound(10000, 1, {1280})}));
}

TEST(VocDecoderExtended, PackingComesFromTheExtendedBlock)
{
    // Here the constant is 65536 - 25600 = 39936. The sound data block's own fields, 100 and 0,
    // would give another rate and unpacked samples, so equality shows that they were set aside.
    const uint16_t mono10000 = static_cast<uint16_t>(65536 - 256000000 / 10000);
    EXPECT_EQ(decodeAll(join({extended(mono10000, 1, 0), soundData(100, 0, {128, 0x12})})),
              decodeAll(soundData(156, 1, {128, 0x12})));
}

TEST(VocDecoderNewFormat, PlaysEightBitAndAdpcmAtItsOwnRate)
{
    EXPECT_EQ(decodeAll(newSoundData(44100, 8, 1, 0, {0x81, 0x7F})),
              (Decoded{sound(44100, 1, {256, -256})}));
    // Block 2 carries on a new format block too. Time constant 131 stands for 1000000 / 125 = 8000
    // Hz, which makes the older block a match.
    EXPECT_EQ(decodeAll(join({newSoundData(8000, 4, 1, 1, {128, 0x12}), block(2, {0x34})})),
              decodeAll(soundData(131, 1, {128, 0x12, 0x34})).front().withRate(8000));
    EXPECT_EQ(decodeAll(newSoundData(22050, 8, 2, 0, {0x81, 0x82})),
              (Decoded{sound(22050, 2, {256, 512})}));
}

TEST(VocDecoderNewFormat, SkipsWhatThisCardCannotPlay)
{
    const Bytes after = soundData(156, 0, {0x81});
    // In turn these have 16-bit samples, three channels, no channels and a rate of zero.
    for (const Bytes& unplayable :
         {newSoundData(22050, 16, 1, 4, {0, 1, 0, 2}), newSoundData(22050, 8, 3, 0, {1, 2, 3}),
          newSoundData(22050, 8, 0, 0, {1, 2, 3}), newSoundData(0, 8, 1, 0, {1, 2, 3})}) {
        // The block 2 behind an unplayable block must go with it: its bytes 4 and 5 may not be
        // played in some other format.
        EXPECT_EQ(decodeAll(join({unplayable, block(2, {4, 5}), after})),
                  (Decoded{sound(10000, 1, {256})}));
    }
}

// The decoder reads only the bytes it is given.
TEST(VocDecoderShortData, ALengthRunningPastTheDataPlaysWhatIsThere)
{
    Bytes data = soundData(156, 0, {0x81, 0x82, 0x83, 0x84});
    // The length field still says 6, two format bytes and four samples, while only four bytes of
    // the body remain.
    data.resize(data.size() - 2);
    EXPECT_EQ(decodeAll(data), (Decoded{sound(10000, 1, {256, 512})}));
}

TEST(VocDecoderShortData, CutHeadersAndFieldsEndThePlaying)
{
    const Bytes head = soundData(156, 0, {0x81});
    // The first cut ends inside the length field; the others have a whole header but lack some or
    // all of the body: silence, new format, extended, repeat start and marker. None may add output
    // or disturb the sample before it.
    for (const Bytes& cut : {Bytes{1, 5, 0}, Bytes{3, 3, 0, 0, 4}, Bytes{9, 12, 0, 0, 0x44, 0xAC},
                             Bytes{8, 4, 0, 0}, Bytes{6, 2, 0, 0, 1}, Bytes{4, 2, 0, 0, 9}}) {
        EXPECT_EQ(decodeAll(join({head, cut})), (Decoded{sound(10000, 1, {256})}));
    }
    EXPECT_EQ(decodeAll(Bytes{}), Decoded{});
}

// Three bytes make one stereo frame and a left sample without its right one, which is not played.
TEST(VocDecoderShortData, AStereoFrameCutShortIsDropped)
{
    EXPECT_EQ(decodeAll(newSoundData(22050, 8, 2, 0, {0x81, 0x82, 0x83})),
              (Decoded{sound(22050, 2, {256, 512})}));
}

// However small the buffer, the same sound comes out, in whole frames.
TEST(VocDecoderOutput, SmallBuffersGiveTheSameSoundInWholeFrames)
{
    // Packing 2 yields three samples from a byte, more than a buffer of two can take, so the
    // decoder has to keep the rest for the next call. The stereo block tests the odd sizes 3 and
    // 5, where a whole number of frames leaves one place unused.
    const Bytes data =
        join({soundData(156, 2, {128, 0x12, 0x34, 0x9F, 0x77}),
              newSoundData(22050, 8, 2, 0, {1, 2, 3, 4, 5, 6, 7, 8}), silence(6, 156)});
    const Decoded reference = decodeAll(data, 4096);
    for (const size_t capacity : {2, 3, 5}) {
        EXPECT_EQ(decodeAll(data, capacity), reference) << "capacity " << capacity;
    }
}

// The end is a lasting state: a caller may ask again after it and gets the same answer, not the
// sound from the start.
TEST(VocDecoderOutput, KeepsReportingTheEnd)
{
    const Bytes data = soundData(156, 0, {0x81});
    voice::VocDecoder decoder(data.data(), data.size());
    int16_t out[8];
    EXPECT_EQ(decoder.next(out, 8).event, VocEvent::samples);
    EXPECT_EQ(decoder.next(out, 8).event, VocEvent::end);
    EXPECT_EQ(decoder.next(out, 8).event, VocEvent::end);
}

} // namespace
