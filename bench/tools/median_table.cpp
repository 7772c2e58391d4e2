// bench/under_load.sh's table: rows of "CHOICE LOST NOT_SHOWN LATEST_MS
// PROCESS_% PROGRAM_%" (a "?" for a figure a run did not give, taken as 0),
// for each choice asked for that has rows: the lost and not shown summed
// over its runs, the rest their medians.
//
// Usage: median_table FIGURES CHOICE...
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: median_table FIGURES CHOICE...\n");
        return 64;
    }
    std::ifstream in(argv[1]);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> row;
        for (std::string field; fields >> field;) {
            row.push_back(field);
        }
        row.resize(6);
        rows.push_back(row);
    }
    const auto number = [](const std::string& text) {
        return text == "?" ? 0.0 : std::strtod(text.c_str(), nullptr);
    };
    std::printf("%-26s %6s %10s %12s %10s %10s\n", "INTRO_WAKE", "lost", "not shown", "latest ms",
                "process %", "program %");
    for (int choice = 2; choice < argc; ++choice) {
        double lost = 0;
        double notShown = 0;
        std::vector<double> latest, process, program;
        for (const auto& row : rows) {
            if (row[0] != argv[choice]) {
                continue;
            }
            lost += number(row[1]);
            notShown += number(row[2]);
            latest.push_back(number(row[3]));
            process.push_back(number(row[4]));
            program.push_back(number(row[5]));
        }
        if (latest.empty()) {
            continue;
        }
        std::printf("%-26s %6d %10d %12.3f %10.2f %10.2f\n", argv[choice], static_cast<int>(lost),
                    static_cast<int>(notShown), median(latest), median(process), median(program));
    }
    return 0;
}
