// The developer panel: fill, commit and close. Labels are the testers' Korean ones.
#include "devpanel/DevOptionControl.h"

#include <string>

#include "data/DataControl.h"
#include "devpanel/DebugInputControl.h"
#include "devpanel/TuningText.h"

void DevOptionControl::FillScalar(DebugInputControl* _row, const char* _label, float _value) {
    if (!_row) return;
    _row->SetDesc(_label)->Refresh(tuningtext::FormatF2(_value));
}

void DevOptionControl::FillArray(DebugInputControl* _row, const std::string& _label,
                                 const std::vector<float>& _value) {
    if (!_row) return;
    _row->SetDesc(_label)->Refresh(_value);
}

void DevOptionControl::Start() {
    FillScalar(PLAYER_INITIAL_SPEED, "플레이어 최초속도(/초)", DataControl::PLAYER_INITIAL_SPEED);
    FillScalar(PLAYER_MAX_SPEED, "플레이어 최고속도(/초)", DataControl::PLAYER_MAX_SPEED);
    FillScalar(BOOST_SPEED, "피버시 추가속도(/초)", DataControl::BOOST_SPEED);
    FillScalar(ZERO_MAX_TIME, "최고속도 도달시간", DataControl::ZERO_MAX_TIME);
    FillScalar(BREAK_RATIO, "브레이크 감속도(/초)", DataControl::BREAK_RATIO);
    FillScalar(FEVER_STACK_CAPACITY, "피버 스택 크기", DataControl::FEVER_STACK_CAPACITY);
    FillScalar(FEVER_STACK_PER_SECOND, "가속시 피버 획득량(/초)", DataControl::FEVER_STACK_PER_SECOND);
    FillScalar(FEVER_STACK_LOSS_PER_SECOND, "감속시 피버 손실량(/초)",
               DataControl::FEVER_STACK_LOSS_PER_SECOND);
    FillScalar(FEVER_RUNTIME, "피버 지속시간(초)", DataControl::FEVER_RUNTIME);
    FillScalar(ENEMY_MIN_SPEED, "적 수레 최저 속도(/초)", DataControl::ENEMY_MIN_SPEED);
    FillScalar(ENEMY_MAX_SPEED, "적 수레 최대 속도", DataControl::ENEMY_MAX_SPEED);
    FillScalar(GAME_OVER_DELAY, "게임오버까지 시간(초)", DataControl::GAME_OVER_DELAY);
    FillArray(RAIL_APPEAR_RATE, "레일등장확률(,구분)", DataControl::RAIL_APPEAR_RATE);
    for (std::size_t i = 0; i < WAGON_PATTERN_RATE.size(); ++i) {
        // A template with more rows than levels leaves the extra rows empty rather than reading past the
        // list.
        static const std::vector<float> kNoLevel;
        const std::vector<float>& level =
            i < DataControl::WAGON_PATTERN_RATE.size() ? DataControl::WAGON_PATTERN_RATE[i] : kNoLevel;
        FillArray(WAGON_PATTERN_RATE[i], "레벨" + std::to_string(i + 1) + " 패턴확률(,구분)", level);
    }
    FillArray(LEVEL_INTERVAL_PER_RAIL, "레벨 구간", DataControl::LEVEL_INTERVAL_PER_RAIL);
    FillScalar(COIN_WAGON_APPEAR_DELAY, "코인웨건 등장딜레이(/초)", DataControl::COIN_WAGON_APPEAR_DELAY);
    FillScalar(JUGGERNAUT_SPEED, "폭탄차 속도(/초)", DataControl::JUGGERNAUT_SPEED);
}

void DevOptionControl::CommitInd(DebugInputControl* _row, float& _var) {
    if (!_row) return;
    const std::optional<float> parsed = tuningtext::ParseFloat(_row->text());
    _var = parsed.value_or(0.0f);
    _row->MarkParsed(parsed.has_value());
}

void DevOptionControl::CommitInd(DebugInputControl* _row, int& _var) {
    if (!_row) return;
    const std::optional<int> parsed = tuningtext::ParseInt(_row->text());
    _var = parsed.value_or(0);
    _row->MarkParsed(parsed.has_value());
}

void DevOptionControl::CommitInd(DebugInputControl* _row, bool& _var) {
    if (!_row) return;
    const std::optional<int> parsed = tuningtext::ParseInt(_row->text());
    _var = parsed.value_or(0) != 0;
    _row->MarkParsed(parsed.has_value());
}

void DevOptionControl::CommitInd(DebugInputControl* _row, std::vector<float>& _var) {
    if (!_row) return;
    const std::vector<std::string_view> pieces = tuningtext::SplitPieces(_row->text());
    std::vector<float> values(pieces.size(), 0.0f);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::optional<float> parsed = tuningtext::ParseFloat(pieces[i]);
        if (!parsed) {
            _row->MarkParsed(false);
            break;  // the rest stays 0
        }
        values[i] = *parsed;
        _row->MarkParsed(true);
    }
    _var = std::move(values);
}

void DevOptionControl::CommitValues() {
    CommitInd(PLAYER_MAX_SPEED, DataControl::PLAYER_MAX_SPEED);
    CommitInd(PLAYER_INITIAL_SPEED, DataControl::PLAYER_INITIAL_SPEED);
    CommitInd(BOOST_SPEED, DataControl::BOOST_SPEED);
    CommitInd(ZERO_MAX_TIME, DataControl::ZERO_MAX_TIME);
    CommitInd(BREAK_RATIO, DataControl::BREAK_RATIO);
    CommitInd(FEVER_STACK_CAPACITY, DataControl::FEVER_STACK_CAPACITY);
    CommitInd(FEVER_STACK_PER_SECOND, DataControl::FEVER_STACK_PER_SECOND);
    CommitInd(FEVER_STACK_LOSS_PER_SECOND, DataControl::FEVER_STACK_LOSS_PER_SECOND);
    CommitInd(FEVER_RUNTIME, DataControl::FEVER_RUNTIME);
    CommitInd(ENEMY_MIN_SPEED, DataControl::ENEMY_MIN_SPEED);
    CommitInd(ENEMY_MAX_SPEED, DataControl::ENEMY_MAX_SPEED);
    CommitInd(GAME_OVER_DELAY, DataControl::GAME_OVER_DELAY);
    CommitInd(RAIL_APPEAR_RATE, DataControl::RAIL_APPEAR_RATE);
    for (std::size_t i = 0; i < WAGON_PATTERN_RATE.size(); ++i) {
        // Rows past the last level have no entry to replace.
        if (i >= DataControl::WAGON_PATTERN_RATE.size()) break;
        CommitInd(WAGON_PATTERN_RATE[i], DataControl::WAGON_PATTERN_RATE[i]);
    }
    CommitInd(LEVEL_INTERVAL_PER_RAIL, DataControl::LEVEL_INTERVAL_PER_RAIL);
    CommitInd(COIN_WAGON_APPEAR_DELAY, DataControl::COIN_WAGON_APPEAR_DELAY);
    CommitInd(JUGGERNAUT_SPEED, DataControl::JUGGERNAUT_SPEED);
    // The rails draw from the cumulative rows, not from the rows typed here: rebuild them now, so the
    // committed patterns reach the next rail instead of waiting for a restart that would reset them.
    DataControl::SetupWagonPatternRate();
}

void DevOptionControl::CLose() {
    engine::Destroy(&sceneObject());
}
