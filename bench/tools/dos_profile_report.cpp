// The DOS PC's profile as bench/dos_profile.sh reports it: PROFILE.COM's
// counts of the instructions run at each address (16,384 groups of four
// bytes, 32 bits each) over 600 passes, added up by function with the
// linker's map and by piece of the frame, as instructions a pass and as the
// share of a refresh of a PC of CYCLES cycles a millisecond.
//
// Usage: dos_profile_report PROFILE.BIN MAP CYCLES
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine/refresh_timing.h"

namespace {

constexpr double kPasses = 600;
constexpr size_t kGroups = 16384;
// The colour upload's 285 port writes, DOSBox's 0.75 us each.
constexpr double kUploadPortMilliseconds = 285 * 0.75e-3;

struct Section {
    uint64_t start;
    uint64_t size;
    std::string object;
};

// An object's name as the pieces know it: its file without folder and
// ".cpp.o".
std::string objectName(const std::string& path)
{
    std::string name = path.substr(path.rfind('/') + 1);
    const auto suffix = name.find(".cpp.o");
    return suffix == std::string::npos ? name : name.substr(0, suffix);
}

using Key = std::pair<std::string, std::string>; // object, function

struct Piece {
    const char* name;
    std::function<bool(const std::string&, const std::string&)> holds;
};

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}
bool startsWith(const std::string& text, const char* start)
{
    return text.rfind(start, 0) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: dos_profile_report PROFILE.BIN MAP CYCLES\n");
        return 64;
    }
    const double cycles = std::strtod(argv[3], nullptr);
    std::ifstream countsFile(argv[1], std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(countsFile),
                                           std::istreambuf_iterator<char>()};
    std::ifstream mapFile(argv[2]);
    if (bytes.size() < kGroups * 4 || !mapFile) {
        std::fprintf(stderr, "dos_profile_report: cannot read %s or %s\n", argv[1], argv[2]);
        return 66;
    }

    // The map's code sections (address, size, object) and the functions in
    // them.
    const std::regex sectionLine(
        R"(^ (\.text\S*)\s*(?:(0x[0-9a-f]+)\s+(0x[0-9a-f]+)\s+(\S+\.o))?\s*$)");
    const std::regex placeLine(R"(^\s+(0x[0-9a-f]+)\s+(0x[0-9a-f]+)\s+(\S+\.o)\s*$)");
    const std::regex symbolLine(R"(^\s+(0x[0-9a-f]+)\s+([A-Za-z_].*\S)\s*$)");
    std::vector<Section> sections;
    std::vector<std::pair<uint64_t, std::string>> symbols;
    bool pending = false;
    std::string line;
    std::smatch m;
    while (std::getline(mapFile, line)) {
        if (std::regex_match(line, m, sectionLine)) {
            pending = !m[2].matched;
            if (m[2].matched) {
                sections.push_back(
                    {std::stoull(m[2], nullptr, 16), std::stoull(m[3], nullptr, 16), m[4]});
            }
            continue;
        }
        if (pending && std::regex_match(line, m, placeLine)) {
            sections.push_back(
                {std::stoull(m[1], nullptr, 16), std::stoull(m[2], nullptr, 16), m[3]});
            pending = false;
            continue;
        }
        if (std::regex_match(line, m, symbolLine) && !startsWith(m[2], "0x")) {
            symbols.emplace_back(std::stoull(m[1], nullptr, 16), m[2]);
        }
    }
    std::sort(symbols.begin(), symbols.end());

    const auto where = [&](uint64_t address) -> Key {
        for (const Section& section : sections) {
            if (section.start <= address && address < section.start + section.size) {
                std::string function;
                for (const auto& [symbolAddress, name] : symbols) {
                    if (section.start <= symbolAddress && symbolAddress <= address) {
                        function = name;
                    }
                }
                return {objectName(section.object), function};
            }
        }
        return {"?", ""};
    };

    // The frame step's wait for the retrace is inlined into it: its few
    // instructions are the ones the step runs many times a pass. Functions
    // in the order first counted, as the busiest list breaks ties by it.
    std::vector<std::pair<Key, double>> perFunction;
    std::map<Key, size_t> index;
    for (size_t group = 0; group < kGroups; ++group) {
        const uint32_t count = bytes[4 * group] | bytes[4 * group + 1] << 8 |
                               bytes[4 * group + 2] << 16 |
                               static_cast<uint32_t>(bytes[4 * group + 3]) << 24;
        if (count == 0) {
            continue;
        }
        Key key = group == 0 ? Key{"voice driver (far calls)", ""} : where(group * 4);
        if (startsWith(key.second, "frameStep") && count > 50 * kPasses) {
            key.second = "waitForRetrace() in frameStep()";
        }
        const auto [at, added] = index.emplace(key, perFunction.size());
        if (added) {
            perFunction.emplace_back(key, 0);
        }
        perFunction[at->second].second += count;
    }

    const std::vector<Piece> pieces = {
        {"scroll step", [](auto& o, auto&) { return o == "screen_scroller"; }},
        {"palette animation", [](auto& o, auto&) { return o == "palette_animate_palette"; }},
        {"colour upload", [](auto& o, auto&) { return o == "palette_palette_buffer"; }},
        {"bar, counter and timeline",
         [](auto& o, auto& f) {
             return o == "driver_frame_step" && !contains(f, "waitForRetrace");
         }},
        {"software float",
         [](auto& o, auto&) {
             return o == "platform_dos_soft_float" || o == "platform_dos_float_routines";
         }},
        {"retrace wait",
         [](auto& o, auto& f) {
             return contains(f, "waitForRetrace") || o == "platform_dos_display" ||
                    o == "platform_dos_capture_capture_program" ||
                    o == "platform_dos_capture_pit_clock" ||
                    o == "platform_dos_profile_instruction_profile";
         }},
        {"music sequencer and driver",
         [](auto& o, auto&) {
             return startsWith(o, "sound_") || startsWith(o, "voice driver") ||
                    o == "platform_dos_far_call";
         }},
        {"key test", [](auto& o, auto&) { return o == "platform_dos_keyboard"; }},
    };
    std::vector<double> totals(pieces.size() + 1, 0);
    for (const auto& [key, count] : perFunction) {
        size_t piece = 0;
        while (piece < pieces.size() && !pieces[piece].holds(key.first, key.second)) {
            ++piece;
        }
        totals[piece] += count;
    }

    const double budget = cycles * 1000 * refresh_timing::kRefreshSeconds;
    std::printf("  %-30s %12s %10s\n", "function", "a pass", "");
    auto busiest = perFunction;
    std::stable_sort(busiest.begin(), busiest.end(),
                     [](auto& a, auto& b) { return a.second > b.second; });
    int shown = 0;
    for (const auto& [key, count] : busiest) {
        const std::string& f = key.second;
        if (contains(f, "waitForRetrace") || contains(f, "noteShowEvent") ||
            contains(f, "inRetrace")) {
            continue;
        }
        if (shown++ == 12) {
            break;
        }
        std::printf("  %-30s %12.0f  %s\n", (f.empty() ? key.first : f).substr(0, 30).c_str(),
                    count / kPasses, key.first.c_str());
    }
    std::printf("  %-30s %12s %10s\n", "piece", "a pass",
                ("of " + std::to_string(std::lround(cycles))).c_str());
    double busy = 0;
    for (size_t piece = 0; piece <= pieces.size(); ++piece) {
        const char* name = piece < pieces.size() ? pieces[piece].name : "the rest";
        double perPass = totals[piece] / kPasses;
        if (piece < pieces.size() && std::string(name) == "colour upload") {
            perPass += kUploadPortMilliseconds * cycles;
        }
        if (std::string(name) == "retrace wait") {
            // Slowed by the trap, the program polls longer: the wait's
            // count says nothing of a frame's cost.
            std::printf("  %-30s %12s %10s\n", name, "", "the rest");
            continue;
        }
        busy += perPass;
        std::printf("  %-30s %12.0f %9.1f%%\n", name, perPass, 100 * perPass / budget);
    }
    std::printf("  %-30s %12.0f %9.1f%%  (without the wait; upload with its port time)\n",
                "a frame", busy, 100 * busy / budget);
    return 0;
}
