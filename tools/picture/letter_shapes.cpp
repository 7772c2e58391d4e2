/*
 * Builds each logo letter from one or more polygons and tests points against them. letterShape()
 * picks the builder, which returns the width, solids and holes in the letter's own box, with y
 * running down from the top. letterCovers() then runs polygonCovers() over those lists for the
 * point asked about. Nothing is kept between calls, so a caller can build a shape once and test
 * many points.
 */
#include "tools/picture/letter_shapes.h"

namespace {

constexpr double kHeight = kLetterHeight;
// Stroke thickness, and the chamfer that rounds the outer corners.
constexpr double kStroke = 9.0;
constexpr double kChamfer = 6.0;

Polygon rectangle(double left, double top, double right, double bottom)
{
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// A rectangle whose corners are cut at 45 degrees; each corner has its own
// cut so that a letter can be square on one side and round on the other.
Polygon chamfered(double left, double top, double right, double bottom, double topLeft,
                  double topRight, double bottomRight, double bottomLeft)
{
    // A cut of 0 puts two corners on the same spot. The edge between them has no height, so
    // polygonCovers() passes over it.
    return {{left + topLeft, top},         {right - topRight, top},
            {right, top + topRight},       {right, bottom - bottomRight},
            {right - bottomRight, bottom}, {left + bottomLeft, bottom},
            {left, bottom - bottomLeft},   {left, top + topLeft}};
}

// A slanted stroke with level ends: its top edge runs from topLeft to
// topRight at height top, its bottom edge likewise at height bottom.
Polygon slanted(double top, double topLeft, double topRight, double bottom, double bottomLeft,
                double bottomRight)
{
    return {{topLeft, top}, {topRight, top}, {bottomRight, bottom}, {bottomLeft, bottom}};
}

LetterShape letterV()
{
    const double w = 30.0;
    const double foot = 5.5;
    return {w,
            {{{0, 0},
              {kStroke + 1, 0},
              {w / 2, kHeight - 13},
              {w - kStroke - 1, 0},
              {w, 0},
              {w / 2 + foot, kHeight},
              {w / 2 - foot, kHeight}}},
            {}};
}

LetterShape letterO()
{
    const double w = 29.0;
    return {w,
            {chamfered(0, 0, w, kHeight, kChamfer, kChamfer, kChamfer, kChamfer)},
            {chamfered(kStroke, kStroke, w - kStroke, kHeight - kStroke, 2, 2, 2, 2)}};
}

LetterShape letterR()
{
    const double w = 29.0;
    const double bowl = 20.0;
    // The leg starts at 18, above the bowl's lower edge at 20, so the two join without a gap. The
    // hole spans 9 to 20 across and 7 to 13 down.
    return {w,
            {chamfered(0, 0, w, bowl, 0, kChamfer, kChamfer, 0), rectangle(0, 0, kStroke, kHeight),
             slanted(bowl - 2, w - kStroke - 9, w - 7, kHeight, w - kStroke, w)},
            {chamfered(kStroke, 7, w - kStroke, bowl - 7, 0, 2, 2, 0)}};
}

LetterShape letterK()
{
    const double w = 29.0;
    const double middle = kHeight / 2;
    // Both arms reach x = 7, inside the stem that ends at 9, and share the rows from 13 to 21,
    // which closes the joint.
    return {w,
            {rectangle(0, 0, kStroke, kHeight),
             slanted(0, w - kStroke - 3, w, middle + 4, kStroke - 2, kStroke + 9),
             slanted(middle - 4, kStroke - 2, kStroke + 9, kHeight, w - kStroke - 3, w)},
            {}};
}

LetterShape letterE()
{
    const double w = 25.0;
    const double middle = kHeight / 2;
    return {w,
            {chamfered(0, 0, w, kStroke, kChamfer, 0, 0, 0),
             chamfered(0, kHeight - kStroke, w, kHeight, 0, 0, 0, kChamfer),
             rectangle(0, 0, kStroke, kHeight),
             rectangle(0, middle - kStroke / 2 + 0.5, w - 5, middle + kStroke / 2 - 0.5)},
            {}};
}

LetterShape letterL()
{
    const double w = 24.0;
    return {w,
            {rectangle(0, 0, kStroke, kHeight),
             chamfered(0, kHeight - kStroke, w, kHeight, 0, 0, 0, kChamfer)},
            {}};
}

LetterShape letterU()
{
    const double w = 29.0;
    // The hole starts above the box, at -1, which leaves the top open between the arms.
    return {w,
            {chamfered(0, 0, w, kHeight, 0, 0, kChamfer + 2, kChamfer + 2)},
            {chamfered(kStroke, -1, w - kStroke, kHeight - kStroke, 0, 0, 2, 2)}};
}

LetterShape letterN()
{
    const double w = 29.0;
    return {w,
            {rectangle(0, 0, kStroke, kHeight), rectangle(w - kStroke, 0, w, kHeight),
             slanted(0, 0, kStroke + 4, kHeight, w - kStroke - 4, w)},
            {}};
}

LetterShape letterD()
{
    const double w = 29.0;
    return {w,
            {chamfered(0, 0, w, kHeight, 0, kChamfer + 4, kChamfer + 4, 0)},
            {chamfered(kStroke, kStroke, w - kStroke, kHeight - kStroke, 0, 3, 3, 0)}};
}

// Even-odd rule: a ray to the right crosses the outline an odd number of
// times from inside.
bool polygonCovers(const Polygon& polygon, Point p)
{
    bool inside = false;
    // j trails i and starts at the last corner, so the closing edge is tested too.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point a = polygon[i];
        const Point b = polygon[j];
        // A corner exactly at p.y counts as not above it, so an outline passing through the ray
        // there is crossed once, not twice. Level edges fail the test, which keeps the divisor
        // below from being zero.
        if ((a.y > p.y) != (b.y > p.y)) {
            // Where the edge meets the ray's height: V's inner edge from (10, 0) to (15, 21) gives
            // 12.5 at height 10.5.
            const double crossing = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < crossing) {
                inside = !inside;
            }
        }
    }
    return inside;
}

} // namespace

LetterShape letterShape(char letter)
{
    switch (letter) {
    case 'V':
        return letterV();
    case 'O':
        return letterO();
    case 'R':
        return letterR();
    case 'K':
        return letterK();
    case 'E':
        return letterE();
    case 'L':
        return letterL();
    case 'U':
        return letterU();
    case 'N':
        return letterN();
    case 'D':
        return letterD();
    default:
        return {0.0, {}, {}};
    }
}

bool letterCovers(const LetterShape& shape, Point p)
{
    bool covered = false;
    for (const Polygon& solid : shape.solids) {
        // One solid is enough, so overlapping parts add up instead of cancelling out.
        covered = covered || polygonCovers(solid, p);
    }
    // Holes come after all solids because each cuts through every one of them.
    for (const Polygon& hole : shape.holes) {
        covered = covered && !polygonCovers(hole, p);
    }
    return covered;
}
