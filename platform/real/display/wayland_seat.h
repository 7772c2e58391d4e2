// Whether the Wayland compositor the window would go to offers a seat,
// asked with the Wayland client library before SDL's video starts. SDL's
// Wayland driver crashes inside SDL_Init on a compositor without one (a
// headless one has no keyboard or pointer at all), so such a compositor is
// passed over.
#pragma once

namespace real_pc {

// True when WAYLAND_DISPLAY names a compositor that answers and offers no
// seat. It is asked once; later calls give the first answer. A compositor
// that does not answer is SDL's to find out about, as before.
bool waylandCompositorWithoutSeat();

} // namespace real_pc
