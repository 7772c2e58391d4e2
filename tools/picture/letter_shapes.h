// The logo's letters as flat polygons: bold, with chamfered corners, drawn
// upright in a box of their own width and kLetterHeight pixels. A point
// belongs to a letter when it lies in one of its solid polygons and in none
// of its holes.
#pragma once

#include <vector>

struct Point {
    double x;
    double y;
};

using Polygon = std::vector<Point>;

struct LetterShape {
    double width;
    std::vector<Polygon> solids;
    std::vector<Polygon> holes;
};

constexpr double kLetterHeight = 34.0;

// The shape of one of the letters of "VORKELUND"; any other letter is empty.
LetterShape letterShape(char letter);

// Whether (x, y), in the letter's own box, is inside the letter.
bool letterCovers(const LetterShape& shape, Point p);
