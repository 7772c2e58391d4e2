// The shape the window shows the picture at, chosen once from the options
// before the window opens, and read by the presenters whenever they lay the
// picture out.
#pragma once

#include "platform/desktop/screen_layout.h"

namespace real_pc {

void setShownPictureShape(desktop::PictureShape shape);
desktop::PictureShape shownPictureShape();

} // namespace real_pc
