// bench/instruction_count.sh's report: callgrind's dumps of the real
// intro's threads, one file each, read for the program's thread (the one
// that calls frameStep) and the window's (the one that presents), each
// given as instructions a frame, by file and by function.
//
// A dump in callgrind's raw form gives each name once as "fn=(id) name" and
// after that as "(id)"; a "calls=" line is followed by the cost of that
// call, which belongs to the function called, so a function's own cost
// leaves it out.
//
// Usage: callgrind_report FOLDER GEOMETRY SECONDS   (FOLDER: the dumps)
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

// A name not given yet (Python's None in the first report).
const std::string kNone = "None";

// A count kept in the order its keys first came, as the report breaks ties
// by that order.
template <typename Key> class Tally {
  public:
    // A key seen before keeps its first position, because emplace leaves an existing entry alone
    // and returns it; the count is then added there. A new key takes the next position, the
    // vector's size before it grows.
    void add(const Key& key, uint64_t count)
    {
        const auto [at, added] = index_.emplace(key, entries_.size());
        if (added) {
            entries_.emplace_back(key, 0);
        }
        entries_[at->second].second += count;
    }
    // Sorts a copy, since index_ holds positions in entries_ and reordering that vector would send
    // later counts to the wrong keys. The stable sort is what keeps equal counts in first-come
    // order.
    std::vector<std::pair<Key, uint64_t>> mostCommon() const
    {
        auto sorted = entries_;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](auto& a, auto& b) { return a.second > b.second; });
        return sorted;
    }
    const std::vector<std::pair<Key, uint64_t>>& entries() const { return entries_; }

  private:
    std::vector<std::pair<Key, uint64_t>> entries_;
    std::map<Key, size_t> index_;
};

using Place = std::pair<std::string, std::string>; // object, function

// What one dump yields. presents and frameSteps count calls made from this thread, which is how
// main tells the threads apart; own leaves out the cost of calls, while total is the dump's own
// sum.
struct Thread {
    uint64_t total = 0;
    uint64_t presents = 0;
    uint64_t frameSteps = 0;
    Tally<Place> own;
};

Thread read(const std::filesystem::path& path)
{
    static const std::regex compressed(R"(^\((\d+)\)(?: (.*))?$)");
    static const std::regex present(R"(SoftwarePresenter::present\(|HardwarePresenter::present\()");
    static const std::regex frameStep(R"(^frameStep(\(|$))");
    // Objects and functions are numbered separately, so id 3 may stand for one of each. ob and cob
    // share the first map, fn and cfn the second.
    std::map<std::string, std::string> names[2]; // objects, functions
    // Given "(12) main" it stores main under 12 and returns it; a later "(12)" returns main again.
    // Text without an id comes back unchanged, and an id not yet named gives "?".
    const auto nameOf = [&](int kind, const std::string& text) {
        std::smatch m;
        if (!std::regex_search(text, m, compressed)) {
            return text;
        }
        if (m[2].matched) {
            names[kind][m[1]] = m[2];
        }
        const auto found = names[kind].find(m[1]);
        return found == names[kind].end() ? std::string("?") : found->second;
    };
    Thread thread;
    // The current object and function hold until the next ob or fn line, and the cost lines in
    // between are charged to them.
    std::string object = kNone;
    std::string function = kNone;
    std::string called;
    bool calledKnown = false;
    bool callCostNext = false;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
        if (key == "ob") {
            object = nameOf(0, value);
        } else if (key == "cob") {
            // The result is dropped but the call is needed: a name may be given first here, and a
            // later "ob=(3)" would otherwise read as "?".
            nameOf(0, value);
        } else if (key == "fn") {
            function = nameOf(1, value);
        } else if (key == "cfn") {
            called = nameOf(1, value);
            calledKnown = true;
        } else if (key == "calls") {
            // The parse stops at the first space, so "calls=3 0x40" counts 3 calls and ignores the
            // target's position.
            const uint64_t count = std::strtoull(value.c_str(), nullptr, 10);
            if (calledKnown && std::regex_search(called, present)) {
                thread.presents += count;
            }
            if (calledKnown && std::regex_search(called, frameStep)) {
                thread.frameSteps += count;
            }
            // Makes the next cost line pass uncounted. After "calls=3 0x40", the line "+2 900" is
            // skipped and clears the flag, so a following "+1 5" adds 5 to the current function.
            callCostNext = true;
        } else if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) {
            // Either line may appear, or both; taking the larger avoids adding the same cost
            // twice.
            thread.total = std::max<uint64_t>(
                thread.total, std::strtoull(line.c_str() + line.find(':') + 1, nullptr, 10));
        } else if (!line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) ||
                                     line[0] == '+' || line[0] == '-' || line[0] == '*')) {
            // The cost is the second field, after the position.
            const auto space = line.find(' ');
            // For "+3 120" the space is at 2 and the cost starts at 3, giving 120. A line with no
            // second field carries npos through and adds nothing.
            const auto cost =
                space == std::string::npos ? space : line.find_first_not_of(' ', space);
            if (cost != std::string::npos && !callCostNext) {
                thread.own.add({object, function}, std::strtoull(line.c_str() + cost, nullptr, 10));
            }
            callCostNext = false;
        }
    }
    return thread;
}

// frames must not be 0; main makes sure of it by choosing threads whose count is above 0. With the
// default rounding mode, 5 over 2 gives 2 and 7 over 2 gives 4.
long perFrame(uint64_t cost, uint64_t frames)
{
    // Halves to even, as the first report rounded.
    return std::lrint(static_cast<double>(cost) / static_cast<double>(frames));
}

// Sums the functions' own costs by object, shortened to its file name: "/usr/lib/libc.so.6"
// becomes "libc". Names that end up alike are added together.
std::string byFile(const Thread& thread, uint64_t frames)
{
    static const std::regex library(R"(\.so[.0-9]*$)");
    Tally<std::string> byObject;
    for (const auto& [place, cost] : thread.own.entries()) {
        const std::string& path = place.first == kNone ? "?" : place.first;
        byObject.add(std::regex_replace(path.substr(path.rfind('/') + 1), library, ""), cost);
    }
    std::string text;
    const auto common = byObject.mostCommon();
    for (size_t i = 0; i < common.size() && i < 5; ++i) {
        // Leaves out files that cost less than one instruction a frame.
        if (common[i].second >= frames) {
            text += (text.empty() ? "" : ", ") + common[i].first + " " +
                    std::to_string(perFrame(common[i].second, frames));
        }
    }
    return text;
}

// The key is object and function together, so functions of the same name in two objects are listed
// apart. Unlike byFile, this has no lower limit, and an entry may show 0.
std::string most(const Thread& thread, uint64_t frames)
{
    std::string text;
    const auto common = thread.own.mostCommon();
    for (size_t i = 0; i < common.size() && i < 5; ++i) {
        text += (i == 0 ? "" : ", ") + common[i].first.second + " " +
                std::to_string(perFrame(common[i].second, frames));
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: callgrind_report FOLDER GEOMETRY SECONDS\n");
        return 64;
    }
    std::vector<std::filesystem::path> dumps;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception, and the run ends at the FAIL message below.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1], error)) {
        if (entry.path().filename().string().rfind("callgrind.out", 0) == 0) {
            dumps.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting makes the choice of the first matching thread, and
    // so the report, repeatable.
    std::sort(dumps.begin(), dumps.end());
    std::vector<Thread> threads;
    for (const auto& dump : dumps) {
        threads.push_back(read(dump));
    }
    const auto window =
        std::find_if(threads.begin(), threads.end(), [](auto& t) { return t.presents > 0; });
    const auto program =
        std::find_if(threads.begin(), threads.end(), [](auto& t) { return t.frameSteps > 0; });
    // Past this point both iterators can be dereferenced and both divisors are at least 1.
    if (window == threads.end() || program == threads.end()) {
        std::printf("FAIL: no presents or frame steps were counted\n");
        return 1;
    }
    const uint64_t steps = program->frameSteps;
    const uint64_t presents = window->presents;
    std::printf("window             %s\n", argv[2]);
    std::printf("counted            %.0f s: %llu frame steps, %llu frames presented\n",
                std::strtod(argv[3], nullptr), static_cast<unsigned long long>(steps),
                static_cast<unsigned long long>(presents));
    // The thread's whole total is shared over the steps, so work outside frameStep is included.
    std::printf("program thread     %ld instructions a frame step\n",
                perFrame(program->total, steps));
    std::printf("  by file          %s\n", byFile(*program, steps).c_str());
    std::printf("  most             %s\n", most(*program, steps).c_str());
    std::printf("window thread      %ld instructions a frame presented\n",
                perFrame(window->total, presents));
    std::printf("  by file          %s\n", byFile(*window, presents).c_str());
    std::printf("  most             %s\n", most(*window, presents).c_str());
    uint64_t others = 0;
    // Kept apart from the sum, so that other threads with a total of 0 still get their line. They
    // have no frame count to divide by, hence the plain sum.
    bool anyOther = false;
    for (auto thread = threads.begin(); thread != threads.end(); ++thread) {
        if (thread != window && thread != program) {
            others += thread->total;
            anyOther = true;
        }
    }
    if (anyOther) {
        std::printf("other threads      %llu instructions in all\n",
                    static_cast<unsigned long long>(others));
    }
    return 0;
}
