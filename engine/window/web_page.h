// engine::WebPage: what the browser page adds to the SDL window for the browser build: the frame loop on
// the display's refresh, the page's own events (hidden, shown, closing, the back gesture), the save folder
// kept in the browser's persistent storage, and a state line the page (and its tests) can read.
// The browser build only (web_page.cpp); nothing here includes a browser header.
#pragma once
#include <functional>
#include <string>

namespace engine {

class WebPage {
public:
    using Callback = std::function<void()>;

    // Calls frame once per display refresh for the life of the page. Does not return: the browser's event
    // loop takes over and the caller's stack, with everything on it, stays alive.
    [[noreturn]] static void RunFrameLoop(Callback frame);
    // Stops the frame loop for good and shows the message over the canvas (the player quit: a page
    // cannot close itself).
    static void EndFrameLoop(const std::string& message);
    // Seconds on the page's monotonic clock.
    static double Now();

    // Each runs synchronously inside the page's event: hidden (tab switched, phone locked, navigating
    // away: frames stop until shown again), shown, closing (the page unloads), back (the browser's back
    // gesture or button; the page stays).
    static void OnHidden(Callback callback);
    static void OnShown(Callback callback);
    static void OnClosing(Callback callback);
    static void OnBack(Callback callback);

    // The folder the game saves in is backed by the browser's persistent storage (web/page.js mounts it
    // and reads it back before main starts). Writes the save folder to persistent storage when a file in it
    // changed since the last write (or always, with force): cheap when nothing changed. A write already under
    // way is followed by one more.
    static void PersistSaves(bool force = false);

    // The text trundlo_state() hands the page: a reader called on demand, never per frame.
    static void SetStateReader(std::function<std::string()> reader);
    // Where a UI element is, for the page's tests to touch it: a reader called with the element's name
    // that returns "x y" in the page's CSS pixels from its top-left corner, or an empty text.
    static void SetLocator(std::function<std::string(const std::string&)> locator);
    // The page's title.
    static void SetTitle(const std::string& title);
};

}  // namespace engine
