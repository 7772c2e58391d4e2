// A timer's event ends each notice; only the latest notice's ends it.
#include "platform/real/display/title_notice.h"

#include <cstdint>

namespace real_pc {
namespace {

constexpr Uint32 kNoticeMilliseconds = 2000;

// The value SDL_RegisterEvents gives on failure, so it also means not registered yet, and a failed
// try is repeated at the next notice.
Uint32 overEventType = static_cast<Uint32>(-1);
std::string normalTitle;
// The latest notice's number; 0 while none shows.
intptr_t noticeShown = 0;
intptr_t noticesMade = 0;

// SDL runs this on its timer thread, so it only pushes an event and leaves the title to the
// window's thread; returning 0 keeps the timer from repeating.
Uint32 noticeOver(Uint32, void* notice)
{
    SDL_Event event{};
    event.type = overEventType;
    event.user.data1 = notice;
    SDL_PushEvent(&event);
    return 0;
}

} // namespace

void titleNoticeShow(SDL_Window* window, const std::string& line)
{
    if (overEventType == static_cast<Uint32>(-1)) {
        overEventType = SDL_RegisterEvents(1);
        if (overEventType == static_cast<Uint32>(-1)) {
            return;
        }
    }
    // While a notice shows, the window's title is that notice, and saving it would lose the normal
    // one.
    if (noticeShown == 0) {
        normalTitle = SDL_GetWindowTitle(window);
    }
    noticeShown = ++noticesMade;
    SDL_SetWindowTitle(window, line.c_str());
    SDL_AddTimer(kNoticeMilliseconds, noticeOver, reinterpret_cast<void*>(noticeShown));
}

bool titleNoticeHandled(const SDL_Event& event, SDL_Window* window)
{
    if (overEventType == static_cast<Uint32>(-1) || event.type != overEventType) {
        return false;
    }
    // With notices at 0 s and 1 s, the event at 2 s carries 1 while 2 shows, so the title stays
    // until 3 s.
    if (reinterpret_cast<intptr_t>(event.user.data1) == noticeShown) {
        noticeShown = 0;
        SDL_SetWindowTitle(window, normalTitle.c_str());
    }
    return true;
}

} // namespace real_pc
