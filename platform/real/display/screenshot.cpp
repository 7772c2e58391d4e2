// The screenshots' own thread: it takes copied frames from a queue, writes
// their files and tells the window's thread by an SDL event, which shows the
// file's name in the title (title_notice.h).
#include "platform/real/display/screenshot.h"

#include <SDL.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/real/display/screenshot_files.h"
#include "platform/real/display/title_notice.h"

namespace real_pc {
namespace {

// Frames waiting beyond these are dropped: a held-down key is not a film.
constexpr size_t kMostWaiting = 8;

std::mutex lock;
std::condition_variable changed;
std::deque<std::unique_ptr<ShownFrame>> waiting;
bool writing = false;
bool writerStarted = false;
// Presses that took no screenshot: no picture to take, or too many waiting.
int missedWithoutPicture = 0;
int missedWhileWaiting = 0;
std::string askedFolder;
// The writer's own, then read by the report once it is idle.
std::string folder;
std::vector<std::string> refused;
int nextNumber = 1;
std::vector<int> saved;
bool failed = false;

Uint32 noticeEventType = static_cast<Uint32>(-1);

void postSaved(int number)
{
    SDL_Event event{};
    event.type = noticeEventType;
    event.user.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(number));
    SDL_PushEvent(&event);
}

void write(const ShownFrame& frame)
{
    int number = 0;
    while (number == 0) {
        if (folder.empty()) {
            folder = screenshotFolder(askedFolder, refused);
        }
        number = folder.empty() ? 0 : writeScreenshotFiles(folder, nextNumber, frame);
        // A folder that took none of them gives way to the next, as one
        // that cannot be written does; one that took some keeps them
        // together, and a later failure there is only counted.
        if (number == 0 && (folder.empty() || !saved.empty())) {
            failed = true;
            return;
        }
        if (number == 0) {
            refused.push_back(folder);
            folder.clear();
        }
    }
    nextNumber = number + 1;
    saved.push_back(number);
    postSaved(number);
}

void writeWhatComes()
{
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        changed.wait(held, [] { return !waiting.empty(); });
        std::unique_ptr<ShownFrame> frame = std::move(waiting.front());
        waiting.pop_front();
        writing = true;
        held.unlock();
        write(*frame);
        held.lock();
        writing = false;
        changed.notify_all();
    }
}

// "intro: 3 presses of the screenshot key took none: 1 with no picture in
// the window, 2 while 8 waited to be written", or nothing when all took one.
void reportMissed()
{
    const int missed = missedWithoutPicture + missedWhileWaiting;
    if (missed == 0) {
        return;
    }
    std::string why;
    if (missedWithoutPicture > 0) {
        why = std::to_string(missedWithoutPicture) + " with no picture in the window";
    }
    if (missedWhileWaiting > 0) {
        why += (why.empty() ? "" : ", ") + std::to_string(missedWhileWaiting) + " while " +
               std::to_string(kMostWaiting) + " waited to be written";
    }
    std::fprintf(stderr, "intro: %d press%s of the screenshot key took none: %s\n", missed,
                 missed == 1 ? "" : "es", why.c_str());
}

} // namespace

void screenshotsSaveIn(std::string_view asked)
{
    askedFolder = asked;
}

void screenshotMissed()
{
    ++missedWithoutPicture;
}

void screenshotTake(const ShownFrame& frame)
{
    if (noticeEventType == static_cast<Uint32>(-1)) {
        noticeEventType = SDL_RegisterEvents(1);
    }
    auto copy = std::make_unique<ShownFrame>();
    copy->number = frame.number;
    copy->width = frame.width;
    copy->height = frame.height;
    std::memcpy(copy->pixels, frame.pixels, static_cast<size_t>(frame.width) * frame.height);
    std::memcpy(copy->colours, frame.colours, sizeof copy->colours);
    std::lock_guard<std::mutex> held(lock);
    if (waiting.size() >= kMostWaiting) {
        ++missedWhileWaiting;
        return;
    }
    waiting.push_back(std::move(copy));
    if (!writerStarted) {
        // It lives as long as the process; the report waits for it to idle.
        writerStarted = true;
        std::thread(writeWhatComes).detach();
    }
    changed.notify_all();
}

bool screenshotNoticeHandled(const SDL_Event& event, SDL_Window* window)
{
    if (noticeEventType == static_cast<Uint32>(-1) || event.type != noticeEventType) {
        return false;
    }
    const auto number = static_cast<int>(reinterpret_cast<intptr_t>(event.user.data1));
    titleNoticeShow(window, "saved " + screenshotName(number, false));
    return true;
}

void screenshotsReport()
{
    std::unique_lock<std::mutex> held(lock);
    changed.wait(held, [] { return waiting.empty() && !writing; });
    if (saved.empty() && !failed) {
        reportMissed();
        return;
    }
    std::string line;
    for (const int number : saved) {
        line += (line.empty() ? "" : ", ") + screenshotName(number, false) + ", " +
                screenshotName(number, true);
    }
    // The folder asked for, when the screenshots went elsewhere.
    const std::string passedOver = !askedFolder.empty() && folder != askedFolder
                                       ? ", as " + askedFolder + " takes no file"
                                       : "";
    if (!saved.empty()) {
        std::fprintf(stderr, "intro: saved %s in %s%s%s\n", line.c_str(), folder.c_str(),
                     passedOver.c_str(), failed ? "; some screenshots could not be written" : "");
    } else {
        std::string tried;
        for (const std::string& where : refused) {
            tried += (tried.empty() ? " in " : ", nor in ") + where;
        }
        if (tried.empty() && !askedFolder.empty()) {
            tried = " in " + askedFolder;
        }
        std::fprintf(stderr, "intro: no screenshot could be written%s\n", tried.c_str());
    }
    reportMissed();
}

} // namespace real_pc
