// DataControl: loading and saving the player's record, the records and skins book-keeping,
// and building the cumulative wagon-pattern rows.
#include "data/DataControl.h"

#include <algorithm>
#include <limits>

#include "data/PlatformServices.h"
#include "data/UserRecord.h"
#include "engine/core/log.h"
#include "platform/memory_prefs_store.h"
#include "platform/prefs_store.h"
#include "platform/settings.h"

void DataControl::SetupWagonPatternRate() {
    // Only rows present in both tables are paired; a row shorter in the rate table leaves the
    // missing tail of the cumulative row at zero rather than reading past its end.
    const size_t rows = std::min(WAGON_PATTERN_RATE_SUM.size(), WAGON_PATTERN_RATE.size());
    for (size_t i = 0; i < rows; ++i) {
        std::vector<float>& sum = WAGON_PATTERN_RATE_SUM[i];
        const std::vector<float>& rate = WAGON_PATTERN_RATE[i];
        const size_t n = sum.size();
        for (size_t j = 0; j < n; ++j) sum[j] = j < rate.size() ? rate[j] : 0.0f;
        if (n < 2) continue;
        for (size_t j = n - 1; j-- > 0;) {
            sum[j] += sum[j + 1];
            if (j == 0) sum[0] = 100.0f;
        }
    }
}

void DataControl::ResetTuning() {
#define TRUNDLO_TUNING_RESET(NAME, ...) NAME = tuning::defaults::NAME();
    TRUNDLO_PANEL_TUNING(TRUNDLO_TUNING_RESET)
    TRUNDLO_OTHER_TUNING(TRUNDLO_TUNING_RESET)
#undef TRUNDLO_TUNING_RESET
}

void DataControl::ResetSavedValues() {
    PREFS_VOLUME = 1;
    PREFS_VIBE = 1;
    RECORD_LAST = 0;
    RECORD_BEST = 0;
    RECORD_DISTANCE_LAST_10.assign(kLastTenSize, 0);
    RecordQueue.clear();
    PLAYER_SKIN_BAG.assign(kSkinBagSize, 0);
    PLAYER_CURRENT_SKIN = 0;
    PLAYER_COIN = 0;
}

int DataControl::SkinCountFor(const DataControl* data) {
    std::size_t skins = SKIN_PRICE_LIST.size();
    if (data && !data->wagonModelPrefabList.empty())
        skins = std::min(skins, data->wagonModelPrefabList.size());
    return static_cast<int>(skins);
}

int DataControl::SkinCount() {
    return SkinCountFor(_instance);
}

int DataControl::SafeSkinFor(const DataControl* data) {
    if (PLAYER_CURRENT_SKIN < 0 || PLAYER_CURRENT_SKIN >= SkinCountFor(data)) return 0;
    return PLAYER_CURRENT_SKIN;
}

int DataControl::SafeCurrentSkin() {
    return SafeSkinFor(_instance);
}

DataControl::DataControl() = default;
DataControl::~DataControl() = default;

void DataControl::ApplyBuildIdentifiers(const platform::Settings& settings) {
    run500key = settings.achievement_arrive_at_500;
    run1000key = settings.achievement_arrive_at_1000;
    run2000key = settings.achievement_arrive_at_2000;
    run3000key = settings.achievement_arrive_at_3000;
    run5000key = settings.achievement_arrive_at_5000;
    run7000key = settings.achievement_arrive_at_7000;
    run10000key = settings.achievement_arrive_at_10000;
    skin2key = settings.achievement_skin_collecter_1;
    skin4key = settings.achievement_skin_collecter_2;
    skin6key = settings.achievement_skin_collecter_3;
    skin8key = settings.achievement_skin_collecter_4;
    leaderboardKey_ = settings.leaderboard_deepest_mine;
}

void DataControl::Awake() {
    const PlatformServices& services = PlatformServices::Installed();
    if (services.settings) ApplyBuildIdentifiers(*services.settings);
    prefs_ = services.prefs;
    if (!prefs_) {
        // No store installed: keep the record for this run only rather than lose the game.
        fallbackPrefs_ = std::make_unique<platform::MemoryPrefsStore>();
        prefs_ = fallbackPrefs_.get();
    }
    RetreiveUserData();
    // Sized once for the longest record: the saves after each run, and the list of the last runs as it
    // fills, then reuse this storage instead of growing it a run at a time.
    saving_.lastTen.reserve(user_record::kLastTenCapacity);
    saving_.skinBag.reserve(user_record::kSkinBagCapacity);
    RECORD_DISTANCE_LAST_10.reserve(user_record::kLastTenCapacity);
    SetupWagonPatternRate();
    _instance = this;
}

void DataControl::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

namespace {

// Assigns into v's own storage, so a kept v is filled again without the heap.
void ReadCurrentValues(UserRecordValues& v) {
    v.recordLast = DataControl::RECORD_LAST;
    v.recordBest = DataControl::RECORD_BEST;
    v.lastTen = DataControl::RECORD_DISTANCE_LAST_10;
    v.currentSkin = DataControl::PLAYER_CURRENT_SKIN;
    v.skinBag = DataControl::PLAYER_SKIN_BAG;
    v.volume = DataControl::PREFS_VOLUME;
    v.vibe = DataControl::PREFS_VIBE;
    v.coin = DataControl::PLAYER_COIN;
}

UserRecordValues CurrentValues() {
    UserRecordValues v;
    ReadCurrentValues(v);
    return v;
}

void AssignValues(UserRecordValues&& v) {
    DataControl::RECORD_LAST = v.recordLast;
    DataControl::RECORD_BEST = v.recordBest;
    DataControl::RECORD_DISTANCE_LAST_10 = std::move(v.lastTen);
    DataControl::PLAYER_CURRENT_SKIN = v.currentSkin;
    DataControl::PLAYER_SKIN_BAG = std::move(v.skinBag);
    DataControl::PREFS_VOLUME = v.volume;
    DataControl::PREFS_VIBE = v.vibe;
    DataControl::PLAYER_COIN = v.coin;
}

}  // namespace

void DataControl::SaveUserData() {
    if (!prefs_) return;
    WriteRecord();
    lastSaveOk_ = prefs_->Flush();
}

void DataControl::RequestSave() {
    if (prefs_) WriteRecord();
}

void DataControl::WriteRecord() {
    // Whatever shape the values were left in, the record written is one the next launch loads cleanly.
    UserRecordValues& values = saving_;
    ReadCurrentValues(values);
    values.skinBag.resize(user_record::kSkinBagCapacity, 0);
    if (values.lastTen.empty()) values.lastTen.push_back(0);
    if (values.lastTen.size() > user_record::kLastTenCapacity)
        values.lastTen.resize(user_record::kLastTenCapacity);
    user_record::FormatInto(values, savingText_);
    prefs_->SetString(KEY_PLAYER_DATA, savingText_);
}

void DataControl::RetreiveUserData() {
    if (!prefs_) return;
    const std::string text = prefs_->GetString(KEY_PLAYER_DATA, "");
    if (text.size() < 2) {
        engine::Log::Line(" **** WELCOME NEWBIE **** ");
        RequestSave();
        return;
    }
    UserRecordValues values = CurrentValues();
    const std::string error = user_record::Load(text, values);
    user_record::ClampToValidRanges(values);
    AssignValues(std::move(values));
    // A saved skin this build does not have is never worn: the cart falls back to the first skin.
    PLAYER_CURRENT_SKIN = SafeSkinFor(this);
    if (!error.empty()) {
        engine::Log::Line("RetreiveUserData Failed With " + error);
        // The text goes aside before it is overwritten: what could not be read is still there to recover.
        prefs_->KeepDamaged(KEY_PLAYER_DATA, text);
        RequestSave();
    }
}

void DataControl::OnApplicationQuit() {
    SaveUserData();
}

bool DataControl::SaveOnQuit() {
    if (!_instance) return true;
    _instance->OnApplicationQuit();
    return _instance->lastSaveOk_;
}

int DataControl::CheckSkin(int _skinindex) {
    if (_skinindex < 0 || _skinindex >= static_cast<int>(PLAYER_SKIN_BAG.size())) return 0;
    return PLAYER_SKIN_BAG[_skinindex];
}

void DataControl::EarnCoins(int _coins) {
    if (_coins <= 0) return;
    // Saturates: a full purse stays full rather than wrapping to a negative count.
    if (PLAYER_COIN > std::numeric_limits<int>::max() - _coins) {
        PLAYER_COIN = std::numeric_limits<int>::max();
    } else {
        PLAYER_COIN += _coins;
    }
}

void DataControl::BuySkin(int _skinindex) {
    if (_skinindex < 0 || _skinindex >= static_cast<int>(PLAYER_SKIN_BAG.size())) return;
    PLAYER_SKIN_BAG[_skinindex] = 1;
    onSkinBought.Invoke(_skinindex);
}

bool DataControl::CheckRecordBook(int _curRec) {
    if (_curRec <= 0) return false;
    return std::find(RECORD_DISTANCE_LAST_10.begin(), RECORD_DISTANCE_LAST_10.end(), _curRec) !=
           RECORD_DISTANCE_LAST_10.end();
}

void DataControl::RecordDistance(int _rec) {
    if (RECORD_BEST < _rec) {
        RECORD_BEST = _rec;
        onNewBest.Invoke(leaderboardKey_, _rec);
    }
    RECORD_LAST = _rec;
    AddRecordBook(_rec);
    // The run is kept at once: a crash or a power cut later in the session no longer loses it.
    RequestSave();
}

void DataControl::AddRecordBook(int _curRec) {
    if (RecordQueue.size() >= kLastTenSize) RecordQueue.pop_front();
    RecordQueue.push_back(_curRec);
    RECORD_DISTANCE_LAST_10.assign(RecordQueue.begin(), RecordQueue.end());
}
