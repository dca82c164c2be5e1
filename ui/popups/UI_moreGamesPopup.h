// UI_moreGamesPopup: the more-games popup. Its confirm control opens the maker's page on the app store
// (an address from the settings) and closes; its cancel control just closes.
#pragma once
#include <string>

#include "engine/core/core.h"

class UI_moreGamesPopup : public engine::Behaviour {
public:
    void Awake() override;
    void Open();
    void Close();

    // The store page this build opens (the installed settings, or the compiled-in defaults).
    static std::string StorePageAddress();
};
