/*
 * Makes one short-lived connection to the compositor, where a registry callback sets a flag if a
 * seat is announced, and keeps the resulting answer for the life of the process.
 */
#include "platform/real/display/wayland_seat.h"

#include <cstdlib>
#include <cstring>
#include <wayland-client.h>

namespace real_pc {

namespace {

void globalAnnounced(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        *static_cast<bool*>(data) = true;
    }
}

void globalRemoved(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {globalAnnounced, globalRemoved};

bool askCompositor()
{
    // With the variable unset, wl_display_connect(nullptr) would try wayland-0, so a missing or
    // empty name ends here.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0') {
        return false;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return false;
    }
    bool seat = false;
    bool answered = false;
    if (wl_registry* registry = wl_display_get_registry(display); registry != nullptr) {
        wl_registry_add_listener(registry, &kRegistryListener, &seat);
        // One round trip brings every global the compositor has.
        answered = wl_display_roundtrip(display) >= 0;
        wl_registry_destroy(registry);
    }
    wl_display_disconnect(display);
    // A failed round trip can leave seat false too, so that counts as no seat only when the
    // compositor answered.
    return answered && !seat;
}

} // namespace

bool waylandCompositorWithoutSeat()
{
    static const bool withoutSeat = askCompositor();
    return withoutSeat;
}

} // namespace real_pc
