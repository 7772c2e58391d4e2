/*
 * Keeps one process-wide shape behind a setter and a getter.
 */
#include "platform/real/display/picture_shape.h"

namespace real_pc {
namespace {

// Readers get this default until a shape is set; unlocked, so set it before other threads read.
desktop::PictureShape shape = desktop::kMonitorShape;

} // namespace

void setShownPictureShape(desktop::PictureShape chosen)
{
    shape = chosen;
}

desktop::PictureShape shownPictureShape()
{
    return shape;
}

} // namespace real_pc
