// UI_moreGamesPopup: opens the maker's store page from the settings, then removes itself.
#include "ui/popups/UI_moreGamesPopup.h"

#include "data/PlatformServices.h"
#include "platform/settings.h"
#include "platform/web.h"
#include "ui/hud/UIControl.h"

void UI_moreGamesPopup::Awake() {
    if (UIControl::_instance) node().SetParent(&UIControl::_instance->node(), false);
}

std::string UI_moreGamesPopup::StorePageAddress() {
    if (const platform::Settings* settings = PlatformServices::Installed().settings)
        return settings->store_developer_page_android;
    return platform::Settings{}.store_developer_page_android;
}

void UI_moreGamesPopup::Open() {
    // Web::Open accepts only http(s) addresses and starts the browser without a shell.
    platform::Web::Open(StorePageAddress());
    Close();
}

void UI_moreGamesPopup::Close() {
    engine::Destroy(&sceneObject());
}
