// The active social platform: the game services the rest of the program reaches through Active().
// One process-wide pointer, cleared by the destructor of the services it names.
#include "platform/game_services.h"

namespace platform {
namespace {
GameServices* g_active = nullptr;
}

void GameServices::Activate() {
    g_active = this;
}

GameServices* GameServices::Active() {
    return g_active;
}

void GameServices::Deactivate() {
    if (g_active == this) g_active = nullptr;
}

}  // namespace platform
