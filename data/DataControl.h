// DataControl: the one keeper of the player's saved record (distances, skins, coins, switches), the
// game-service identifiers, and the process-wide tuning set that shapes a run.
// The tuning values are never saved; every launch starts from the defaults below.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "data/TuningTable.h"
#include "data/UserRecord.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/template.h"

namespace platform {
class PrefsStore;
class MemoryPrefsStore;
struct Settings;
}  // namespace platform

class DataControl : public engine::Behaviour {
public:
    DataControl();
    ~DataControl() override;

    // ---- Tuning set (overwritten live by the developer panel, never saved; see data/TuningTable.h) ----
    // The per-level tables are indexed by level; the panel may swap them for vectors of other lengths.
#define TRUNDLO_TUNING_STATIC(NAME, ...) static inline tuning::types::NAME NAME = tuning::defaults::NAME();
    TRUNDLO_PANEL_TUNING(TRUNDLO_TUNING_STATIC)
    TRUNDLO_OTHER_TUNING(TRUNDLO_TUNING_STATIC)
#undef TRUNDLO_TUNING_STATIC

    // ---- Saved player values (replaced by the loaded record) ----
    static constexpr int kLastTenSize = 10;
    static constexpr int kSkinBagSize = 20;
    static inline int PREFS_VOLUME = 1;
    static inline int PREFS_VIBE = 1;
    static inline int RECORD_LAST = 0;
    static inline int RECORD_BEST = 0;
    static inline std::vector<int> RECORD_DISTANCE_LAST_10 = std::vector<int>(kLastTenSize, 0);
    static inline std::deque<int> RecordQueue{};  // runs of this launch, oldest first; never saved
    static inline std::vector<int> PLAYER_SKIN_BAG = std::vector<int>(kSkinBagSize, 0);
    static inline int PLAYER_CURRENT_SKIN = 0;
    static inline int PLAYER_COIN = 0;

    static inline DataControl* _instance = nullptr;

    // ---- Instance fields ----
    std::vector<engine::Template> wagonModelPrefabList;  // cart model per skin index
    std::string KEY_PLAYER_DATA = "65Y5M-6XI2X-F2Q2R";
    std::string run500key = "trundlo.achievement.arrive500";
    std::string run1000key = "trundlo.achievement.arrive1000";
    std::string run2000key = "trundlo.achievement.arrive2000";
    std::string run3000key = "trundlo.achievement.arrive3000";
    std::string run5000key = "trundlo.achievement.arrive5000";
    std::string run7000key = "trundlo.achievement.arrive7000";
    std::string run10000key = "trundlo.achievement.arrive10000";
    std::string skin2key = "trundlo.achievement.skincollector1";
    std::string skin4key = "trundlo.achievement.skincollector2";
    std::string skin6key = "trundlo.achievement.skincollector3";
    std::string skin8key = "trundlo.achievement.skincollector4";

    // A run beat the best distance: the build's leaderboard identifier and the new best. Called
    // synchronously from RecordDistance, before the record is saved.
    engine::Event<const std::string&, int> onNewBest;
    // A skin went into the bag (a purchase), with its index.
    engine::Event<int> onSkinBought;

    void Awake() override;
    void OnDestroy() override;

    // Rebuilds every cumulative row of WAGON_PATTERN_RATE_SUM from the rate row of the same index.
    static void SetupWagonPatternRate();

    // Writes the record and returns once it is on the disk (focus loss, quit).
    void SaveUserData();
    // Hands the record to the store's writer and returns at once (end of a run, a purchase): a crash
    // after this no longer loses it, and the frame never waits for the disk.
    void RequestSave();
    void RetreiveUserData();
    // The app calls this when the game quits (window closed, quit confirmed, end of a headless run),
    // so nothing earned since the last save is lost.
    void OnApplicationQuit();
    // Saves through the instance, if there is one, and waits for the disk. False when the save, or any
    // write since the previous one, failed.
    static bool SaveOnQuit();
    // Whether the last SaveUserData reached the disk.
    bool lastSaveOk() const {
        return lastSaveOk_;
    }

    // Adds coins to PLAYER_COIN, stopping at the largest int.
    static void EarnCoins(int _coins);
    int CheckSkin(int _skinindex);
    void BuySkin(int _skinindex);
    bool CheckRecordBook(int _curRec);
    void RecordDistance(int _rec);
    void AddRecordBook(int _curRec);

    // The skin the cart wears, as an index that is safe to use on the skin tables (0 when the saved one is
    // off).
    static int SafeCurrentSkin();
    // Skins the game can dress the cart in (prices, and models when the scene supplies them).
    static int SkinCount();
    // The build's leaderboard identifier (no default; supplied by the settings).
    const std::string& leaderboardKey() const {
        return leaderboardKey_;
    }

    // Puts every saved value back to its launch default (tests, a fresh profile).
    static void ResetSavedValues();
    // Puts every tuning value back to its launch default.
    static void ResetTuning();

private:
    void ApplyBuildIdentifiers(const platform::Settings& settings);
    static int SkinCountFor(const DataControl* data);
    static int SafeSkinFor(const DataControl* data);

    std::string leaderboardKey_;
    void WriteRecord();
    platform::PrefsStore* prefs_ = nullptr;
    std::unique_ptr<platform::MemoryPrefsStore> fallbackPrefs_;
    bool lastSaveOk_ = true;
    // Kept between saves: a save at each run's end fills them again in the storage they already have.
    UserRecordValues saving_;
    std::string savingText_;
};
