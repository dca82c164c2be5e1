// WebPage: the frame loop on requestAnimationFrame, the page's events and the save folder's sync to
// IndexedDB through web/page.js.
#include "engine/window/web_page.h"

#include <emscripten.h>

#include <cstdlib>
#include <utility>

// The page side (web/page.js mounts the save folder and syncs it to IndexedDB).
EM_JS(void, web_persist, (int force), {
    if (Module.trundloPersist) Module.trundloPersist(!!force);
});
EM_JS(void, web_set_title, (const char* title), { document.title = UTF8ToString(title); });
EM_JS(void, web_show_end, (const char* message), {
    if (Module.trundloShowEnd) Module.trundloShowEnd(UTF8ToString(message));
});

namespace engine {
namespace {

struct Hooks {
    WebPage::Callback frame, hidden, shown, closing, back;
    std::function<std::string()> state;
    std::function<std::string(const std::string&)> locator;
    std::string stateText, placeText;
};

Hooks& hooks() {
    static Hooks h;
    return h;
}

void RunFrame(void*) {
    if (hooks().frame) hooks().frame();
}

void Call(const WebPage::Callback& callback) {
    if (callback) callback();
}

}  // namespace

void WebPage::RunFrameLoop(Callback frame) {
    hooks().frame = std::move(frame);
    // 0 frames per second: the display's own refresh (requestAnimationFrame).
    emscripten_set_main_loop_arg(RunFrame, nullptr, 0, 1);
    std::abort();  // not reached: the call above hands the page to the browser
}

void WebPage::EndFrameLoop(const std::string& message) {
    emscripten_cancel_main_loop();
    hooks().frame = nullptr;
    web_show_end(message.c_str());
}

double WebPage::Now() {
    return emscripten_get_now() / 1000.0;
}

void WebPage::OnHidden(Callback callback) {
    hooks().hidden = std::move(callback);
}
void WebPage::OnShown(Callback callback) {
    hooks().shown = std::move(callback);
}
void WebPage::OnClosing(Callback callback) {
    hooks().closing = std::move(callback);
}
void WebPage::OnBack(Callback callback) {
    hooks().back = std::move(callback);
}

void WebPage::PersistSaves(bool force) {
    web_persist(force ? 1 : 0);
}

void WebPage::SetStateReader(std::function<std::string()> reader) {
    hooks().state = std::move(reader);
}

void WebPage::SetLocator(std::function<std::string(const std::string&)> locator) {
    hooks().locator = std::move(locator);
}

void WebPage::SetTitle(const std::string& title) {
    web_set_title(title.c_str());
}

}  // namespace engine

// Called by web/page.js.
extern "C" {
EMSCRIPTEN_KEEPALIVE void trundlo_page_hidden() {
    engine::Call(engine::hooks().hidden);
}
EMSCRIPTEN_KEEPALIVE void trundlo_page_shown() {
    engine::Call(engine::hooks().shown);
}
EMSCRIPTEN_KEEPALIVE void trundlo_page_closing() {
    engine::Call(engine::hooks().closing);
}
EMSCRIPTEN_KEEPALIVE void trundlo_page_back() {
    engine::Call(engine::hooks().back);
}
// The game's state as one line of text (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* trundlo_state() {
    auto& h = engine::hooks();
    h.stateText = h.state ? h.state() : std::string();
    return h.stateText.c_str();
}
// Where the named UI element is: "x y" in CSS pixels, or "" (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* trundlo_locate(const char* name) {
    auto& h = engine::hooks();
    h.placeText = h.locator && name ? h.locator(name) : std::string();
    return h.placeText.c_str();
}
}
