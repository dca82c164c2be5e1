// DataControl: loading and saving the player's record, the records and skins book-keeping,
// and building the cumulative wagon-pattern rows.
#include "data/DataControl.h"

#include <algorithm>

std::vector<std::vector<float>> DataControl::DefaultWagonPatternRate() {
    const std::vector<float> A{0, 0, 0, 0, 0, 10, 10, 10, 10, 0, 0, 0, 0};
    const std::vector<float> B{0, 4, 2, 0, 0, 10, 10, 10, 10, 2, 2, 2, 0};
    const std::vector<float> C{0, 8, 4, 0, 0, 10, 10, 10, 10, 2, 2, 2, 0};
    const std::vector<float> D{0, 12, 6, 0, 0, 10, 10, 10, 10, 2, 2, 2, 0};
    const std::vector<float> E{0, 16, 8, 0, 0, 10, 10, 10, 10, 4, 4, 4, 3};
    const std::vector<float> F{0, 20, 10, 0, 0, 10, 10, 10, 10, 4, 4, 4, 3};
    const std::vector<float> G{0, 24, 12, 0, 0, 10, 10, 10, 10, 4, 4, 4, 3};
    const std::vector<float> H{0, 28, 14, 0, 0, 10, 10, 10, 10, 4, 4, 4, 3};
    // Levels 0 to 2 each get their own copy of row A.
    return {A, A, A, B, C, D, E, F, G, H};
}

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
    PLAYER_MAX_SPEED = 25.0f;
    PLAYER_INITIAL_SPEED = 5.0f;
    BOOST_SPEED = 25.0f;
    ZERO_MAX_TIME = 1.5f;
    BREAK_RATIO = 6.0f;
    FEVER_STACK_CAPACITY = 6.0f;
    FEVER_STACK_PER_SECOND = 1.0f;
    FEVER_STACK_LOSS_PER_SECOND = 4.0f;
    FEVER_RUNTIME = 3.0f;
    ENEMY_MIN_SPEED = 4.0f;
    ENEMY_MAX_SPEED = 6.0f;
    GAME_OVER_DELAY = 1.5f;
    JUGGERNAUT_SPEED = 6.0f;
    COIN_WAGON_APPEAR_DELAY = 0.1f;
    REWARD_VIDEO_USED = false;
    RAIL_APPEAR_RATE = {5, 8, 12, 16, 20, 24, 28, 34, 40, 50};
    LEVEL_INTERVAL_PER_RAIL = {150, 300, 450, 600, 750, 900, 1200, 1600, 2000, 999999};
    WAGON_PATTERN_RATE = DefaultWagonPatternRate();
    WAGON_PATTERN_RATE_SUM = DefaultWagonPatternRate();
    SKIN_PRICE_LIST = {0, 0, 0, 200, 500, 1000, 1000, 1000, 1500, 1500, 2000, 2000, 2000};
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

int DataControl::SafeCurrentSkin() {
    const int skins = static_cast<int>(SKIN_PRICE_LIST.size());
    if (PLAYER_CURRENT_SKIN < 0 || PLAYER_CURRENT_SKIN >= skins) return 0;
    return PLAYER_CURRENT_SKIN;
}

void DataControl::Awake() {
    RetreiveUserData();
    SetupWagonPatternRate();
    _instance = this;
}

void DataControl::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

// Record load/save land with the preferences store; these keep the tree linking meanwhile.
void DataControl::SaveUserData() {}
void DataControl::RetreiveUserData() {}
void DataControl::OnApplicationQuit() {
    SaveUserData();
}

int DataControl::CheckSkin(int _skinindex) {
    if (_skinindex < 0 || _skinindex >= static_cast<int>(PLAYER_SKIN_BAG.size())) return 0;
    return PLAYER_SKIN_BAG[_skinindex];
}

void DataControl::BuySkin(int _skinindex) {
    if (_skinindex < 0 || _skinindex >= static_cast<int>(PLAYER_SKIN_BAG.size())) return;
    PLAYER_SKIN_BAG[_skinindex] = 1;
}

bool DataControl::CheckRecordBook(int _curRec) {
    if (_curRec <= 0) return false;
    return std::find(RECORD_DISTANCE_LAST_10.begin(), RECORD_DISTANCE_LAST_10.end(), _curRec) !=
           RECORD_DISTANCE_LAST_10.end();
}

void DataControl::RecordDistance(int _rec) {
    if (RECORD_BEST < _rec) {
        RECORD_BEST = _rec;
        // Leaderboard report lands with SocialControl.
    }
    RECORD_LAST = _rec;
    AddRecordBook(_rec);
}

void DataControl::AddRecordBook(int _curRec) {
    if (RecordQueue.size() >= kLastTenSize) RecordQueue.pop_front();
    RecordQueue.push_back(_curRec);
    RECORD_DISTANCE_LAST_10.assign(RecordQueue.begin(), RecordQueue.end());
}
