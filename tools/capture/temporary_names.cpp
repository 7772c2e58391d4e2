/*
 * Makes random letters for names, unless drawFrom() has set a function to supply them instead.
 */
#include "tools/capture/temporary_names.h"

#include <random>
#include <string>

namespace {

temporary_names::Source source = nullptr;

std::string generated()
{
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Seeded on the first call only; later calls carry on the same sequence.
    static std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    // Both bounds are included and sizeof counts the closing null: 63 - 2 = 61, the index of '9'.
    std::uniform_int_distribution<size_t> letter(0, sizeof kAlphabet - 2);
    std::string letters(temporary_names::kLetters, ' ');
    for (char& c : letters) {
        c = kAlphabet[letter(generator)];
    }
    return letters;
}

} // namespace

namespace temporary_names {

std::string letters()
{
    return source != nullptr ? source() : generated();
}

void drawFrom(Source given)
{
    source = given;
}

} // namespace temporary_names
