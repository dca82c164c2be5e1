// The property the saved-record fuzz target checks, shared with a deterministic test: whatever text sits
// in the store, loading it keeps the game running, leaves every saved value usable, and leaves a record
// in the store that loads cleanly and saves back to itself.
#pragma once
#include <string>
#include <string_view>

#include "data/DataControl.h"
#include "data/PlatformServices.h"
#include "data/UserRecord.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "platform/memory_prefs_store.h"

namespace fuzzcheck {

// Returns "" when the property holds, else what broke.
inline std::string CheckStoredText(std::string_view stored) {
    const std::string key = "65Y5M-6XI2X-F2Q2R";
    platform::MemoryPrefsStore prefs;
    prefs.SetString(key, stored);
    PlatformServices services;
    services.prefs = &prefs;
    ScopedPlatformServices installed(services);
    DataControl::ResetSavedValues();

    engine::Scene scene;
    DataControl* data = scene.CreateObject("DataControl")->Add<DataControl>();
    if (DataControl::_instance != data) return "instance not registered";

    const int skin = DataControl::PLAYER_CURRENT_SKIN;
    if (skin < 0 || skin >= DataControl::SkinCount()) return "current skin out of range";
    if (DataControl::PLAYER_SKIN_BAG.size() != 20) return "skin bag resized";
    if (DataControl::RECORD_DISTANCE_LAST_10.empty() || DataControl::RECORD_DISTANCE_LAST_10.size() > 10)
        return "last-ten list out of shape";
    for (int i = -2; i < 25; ++i) (void)data->CheckSkin(i);

    // The store now holds something the next launch loads without a failure.
    const std::string after = prefs.GetString(key, "");
    UserRecordValues reloaded;
    if (after.size() < 2) return "store left empty";
    if (const std::string error = user_record::Load(after, reloaded); !error.empty())
        return "stored record does not load: " + error;

    // And saving what was loaded gives a record that reads back into the same text.
    data->SaveUserData();
    const std::string saved = prefs.GetString(key, "");
    UserRecordValues again;
    if (const std::string error = user_record::Load(saved, again); !error.empty())
        return "saved record does not load: " + error;
    if (user_record::Format(again) != saved) return "saved record does not round-trip";
    return {};
}

}  // namespace fuzzcheck
