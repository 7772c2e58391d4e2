/*
 * Keeps one picture shape for the program, kMonitorShape until set.
 */
#include "platform/real/display/picture_shape.h"

namespace real_pc {
namespace {

PictureShape shape = kMonitorShape;

} // namespace

// Presenters pick up a change only when they next lay out.
void setShownPictureShape(PictureShape chosen)
{
    shape = chosen;
}

PictureShape shownPictureShape()
{
    return shape;
}

} // namespace real_pc
