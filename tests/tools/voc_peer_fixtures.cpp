// Fixtures for tests/e2e/voc_peer.sh, which holds our decoder against sox:
// voc_peer_fixtures FOLDER. For each kind of block this writes into FOLDER a
// Creative Voice File for sox and, as raw 16-bit little-endian samples, what
// our decoder makes of the same sound, with its rate and channels.
//
// Where sox does not follow the driver, its file spells out what the driver
// plays instead: sox plays a repeat loop's body once, so it gets the body
// written out as often as the loop plays it; it stops at markers and mangles
// silence blocks, so it gets the sound without the marker and the silence
// as explicit samples. And sox lets an ADPCM prediction that saturates at the
// top go one past 255, so the ADPCM fixtures never drive it there.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/machine/voice/creative_adpcm.h"
#include "tests/support/voice_data.h"

namespace {

using namespace voicedata;

struct Fixture {
    std::string name;
    Bytes forSox; // data blocks, without the file header
    Bytes ours;
};

Bytes randomPcm(std::mt19937& random, size_t count)
{
    Bytes samples(count);
    for (uint8_t& sample : samples) {
        sample = static_cast<uint8_t>(random());
    }
    return samples;
}

// A reference byte and codes that wander freely, turned round wherever they
// would reach the top of the range.
Bytes randomAdpcm(std::mt19937& random, voice::AdpcmPacking packing, size_t count)
{
    const uint8_t allSignBits = packing == voice::AdpcmPacking::fourBit          ? 0x88
                                : packing == voice::AdpcmPacking::twoPointSixBit ? 0x92
                                                                                 : 0xAA;
    Bytes bytes{128};
    voice::AdpcmState state = voice::adpcmStart(packing, 128);
    while (bytes.size() < count) {
        uint8_t byte = static_cast<uint8_t>(random());
        voice::AdpcmState trial = state;
        uint8_t unpacked[voice::kAdpcmMostSamplesPerByte];
        const int samples = voice::adpcmDecodeByte(trial, byte, unpacked);
        for (int i = 0; i < samples; ++i) {
            if (unpacked[i] == 255) {
                byte = static_cast<uint8_t>((byte | allSignBits));
                break;
            }
        }
        voice::adpcmDecodeByte(state, byte, unpacked);
        bytes.push_back(byte);
    }
    return bytes;
}

std::vector<Fixture> fixtures()
{
    std::mt19937 random(4242);
    std::vector<Fixture> list;
    auto same = [&](const std::string& name, const Bytes& blocks) {
        list.push_back({name, blocks, blocks});
    };

    same("pcm8", join({soundData(165, 0, randomPcm(random, 3000)), terminator()}));
    const voice::AdpcmPacking packings[] = {voice::AdpcmPacking::fourBit,
                                            voice::AdpcmPacking::twoPointSixBit,
                                            voice::AdpcmPacking::twoBit};
    for (const voice::AdpcmPacking packing : packings) {
        const Bytes codes = randomAdpcm(random, packing, 3000);
        const Bytes first(codes.begin(), codes.begin() + 1000);
        const Bytes second(codes.begin() + 1000, codes.end());
        same("adpcm" + std::to_string(static_cast<int>(packing)) + "_with_continuation",
             join({soundData(156, static_cast<uint8_t>(packing), first), block(2, second),
                   terminator()}));
        same("new_format_adpcm" + std::to_string(static_cast<int>(packing)),
             join({newSoundData(16000, static_cast<uint8_t>(5 - static_cast<int>(packing)), 1,
                                static_cast<uint16_t>(packing), randomAdpcm(random, packing, 500)),
                   terminator()}));
    }
    same("pcm8_continuation", join({soundData(156, 0, randomPcm(random, 500)),
                                    block(2, randomPcm(random, 700)), terminator()}));
    same("text_between", join({soundData(156, 0, randomPcm(random, 300)), text("VORKELUND"),
                               block(2, randomPcm(random, 300)), terminator()}));
    same("extended_mono", join({extended(static_cast<uint16_t>(65536 - 256000000 / 20000), 0, 0),
                                soundData(0, 0, randomPcm(random, 800)), terminator()}));
    same("extended_stereo",
         join({extended(static_cast<uint16_t>(65536 - 256000000 / (2 * 16000)), 0, 1),
               soundData(0, 0, randomPcm(random, 800)), terminator()}));
    same("new_format_mono",
         join({newSoundData(22050, 8, 1, 0, randomPcm(random, 900)), terminator()}));
    same("new_format_stereo",
         join({newSoundData(44100, 8, 2, 0, randomPcm(random, 900)), terminator()}));
    same("length_past_the_end", [&] {
        Bytes data = soundData(156, 0, randomPcm(random, 400));
        data.resize(data.size() - 150);
        return data;
    }());

    const Bytes body = randomPcm(random, 250);
    const Bytes before = randomPcm(random, 100);
    list.push_back({"repeat",
                    join({soundData(156, 0, before), soundData(156, 0, body),
                          soundData(156, 0, body), soundData(156, 0, body), terminator()}),
                    join({soundData(156, 0, before), repeatStart(2), soundData(156, 0, body),
                          repeatEnd(), terminator()})});
    const Bytes head = randomPcm(random, 200);
    const Bytes tail = randomPcm(random, 200);
    list.push_back(
        {"marker", join({soundData(156, 0, head), soundData(156, 0, tail), terminator()}),
         join({soundData(156, 0, head), marker(0x0101), soundData(156, 0, tail), terminator()})});
    list.push_back(
        {"silence",
         join({soundData(156, 0, head), soundData(156, 0, Bytes(100, 0x80)),
               soundData(156, 0, tail), terminator()}),
         join({soundData(156, 0, head), silence(99, 156), soundData(156, 0, tail), terminator()})});
    return list;
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "voc_peer_fixtures: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// A fixture our decoder reads as nothing, or as a marker or a change of rate
// the peer's file cannot show, would compare nothing.
const char* unfitFor(const Fixture& fixture, const Decoded& decoded)
{
    if (decoded.empty()) {
        return "decodes to nothing";
    }
    for (const Stretch& stretch : decoded) {
        if (stretch.isMarker && fixture.name != "marker") {
            return "decodes to a marker";
        }
        if (!stretch.isMarker && stretch.rateHz != decoded[0].rateHz) {
            return "changes rate";
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: voc_peer_fixtures FOLDER\n");
        return 64;
    }
    const std::filesystem::path folder = argv[1];
    for (const Fixture& fixture : fixtures()) {
        const Decoded decoded = decodeAll(fixture.ours);
        if (const char* why = unfitFor(fixture, decoded)) {
            std::fprintf(stderr, "voc_peer_fixtures: %s %s\n", fixture.name.c_str(), why);
            return 1;
        }
        std::string samples;
        for (const Stretch& stretch : decoded) {
            for (const int16_t sample : stretch.samples) {
                samples.push_back(static_cast<char>(sample & 0xFF));
                samples.push_back(static_cast<char>((sample >> 8) & 0xFF));
            }
        }
        const std::filesystem::path base = folder / fixture.name;
        Bytes file = vocFileHeader();
        file.insert(file.end(), fixture.forSox.begin(), fixture.forSox.end());
        if (!writeFile(base.string() + ".voc", std::string(file.begin(), file.end())) ||
            !writeFile(base.string() + ".ours.s16", samples) ||
            !writeFile(base.string() + ".format", std::to_string(decoded[0].rateHz) + " " +
                                                      std::to_string(decoded[0].channels) + "\n")) {
            return 73;
        }
    }
    return 0;
}
