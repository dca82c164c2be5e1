// The tuning set, written once. Each X-macro line below generates DataControl's static value and its
// reset, the developer panel's row field, fill and commit, the panel template's row and the headless
// driver's `get`/`set` name, so adding a tuning value is one line here.
//
// Panel lines: X(name, type, panel format, panel label, default...), in the order the panel shows its
// rows. The default is the rest of the line, brace-initialising the type. A `LevelRows` label holds one
// '#', replaced by the level number counted from 1.
// Other lines (values the panel does not show): X(name, type, default...).
#pragma once
#include <string>
#include <vector>

namespace tuning {

using FloatList = std::vector<float>;
using FloatRows = std::vector<std::vector<float>>;
using IntList = std::vector<int>;

// How the panel shows a value. A line whose type does not fit its format does not compile.
struct Fixed2 {};     // float, two decimals ("25.00")
struct WholeList {};  // FloatList as whole numbers joined by ","
struct LevelRows {};  // FloatRows, one WholeList row per level

// Percent share of each of the 13 wagon patterns, per level. Every level owns its own row.
FloatRows DefaultWagonPatternRate();

// The label of level row `index` (from 0): '#' in the pattern becomes index + 1.
std::string LevelRowLabel(const char* pattern, std::size_t index);

}  // namespace tuning

// clang-format off
#define TRUNDLO_PANEL_TUNING(X)                                                                          \
    X(PLAYER_INITIAL_SPEED, float, Fixed2, "플레이어 최초속도(/초)", 5.0f)                               \
    X(PLAYER_MAX_SPEED, float, Fixed2, "플레이어 최고속도(/초)", 25.0f)                                  \
    X(BOOST_SPEED, float, Fixed2, "피버시 추가속도(/초)", 25.0f)                                         \
    X(ZERO_MAX_TIME, float, Fixed2, "최고속도 도달시간", 1.5f)                                           \
    X(BREAK_RATIO, float, Fixed2, "브레이크 감속도(/초)", 6.0f)                                          \
    X(FEVER_STACK_CAPACITY, float, Fixed2, "피버 스택 크기", 6.0f)                                       \
    X(FEVER_STACK_PER_SECOND, float, Fixed2, "가속시 피버 획득량(/초)", 1.0f)                            \
    X(FEVER_STACK_LOSS_PER_SECOND, float, Fixed2, "감속시 피버 손실량(/초)", 4.0f)                       \
    X(FEVER_RUNTIME, float, Fixed2, "피버 지속시간(초)", 3.0f)                                           \
    X(ENEMY_MIN_SPEED, float, Fixed2, "적 수레 최저 속도(/초)", 4.0f)                                    \
    X(ENEMY_MAX_SPEED, float, Fixed2, "적 수레 최대 속도", 6.0f)                                         \
    X(GAME_OVER_DELAY, float, Fixed2, "게임오버까지 시간(초)", 1.5f)                                     \
    X(RAIL_APPEAR_RATE, FloatList, WholeList, "레일등장확률(,구분)", 5, 8, 12, 16, 20, 24, 28, 34, 40, 50) \
    X(WAGON_PATTERN_RATE, FloatRows, LevelRows, "레벨# 패턴확률(,구분)", tuning::DefaultWagonPatternRate()) \
    X(LEVEL_INTERVAL_PER_RAIL, FloatList, WholeList, "레벨 구간",                                        \
      150, 300, 450, 600, 750, 900, 1200, 1600, 2000, 999999)                                            \
    X(COIN_WAGON_APPEAR_DELAY, float, Fixed2, "코인웨건 등장딜레이(/초)", 0.1f)                          \
    X(JUGGERNAUT_SPEED, float, Fixed2, "폭탄차 속도(/초)", 6.0f)

#define TRUNDLO_OTHER_TUNING(X)                                                                          \
    X(REWARD_VIDEO_USED, bool, false)                                                                    \
    /* Cumulative rows the rails draw from; rebuilt from WAGON_PATTERN_RATE by SetupWagonPatternRate. */ \
    X(WAGON_PATTERN_RATE_SUM, FloatRows, tuning::DefaultWagonPatternRate())                              \
    X(SKIN_PRICE_LIST, IntList, 0, 0, 0, 200, 500, 1000, 1000, 1000, 1500, 1500, 2000, 2000, 2000)
// clang-format on

// tuning::types::NAME is the value's type and tuning::defaults::NAME() its launch default.
namespace tuning {
#define TRUNDLO_TUNING_TYPE_AND_DEFAULT(NAME, TYPE, ...) \
    namespace types {                                    \
    using NAME = TYPE;                                   \
    }                                                    \
    namespace defaults {                                 \
    inline TYPE NAME() {                                 \
        return TYPE{__VA_ARGS__};                        \
    }                                                    \
    }
#define TRUNDLO_PANEL_TYPE_AND_DEFAULT(NAME, TYPE, FORMAT, LABEL, ...) \
    TRUNDLO_TUNING_TYPE_AND_DEFAULT(NAME, TYPE, __VA_ARGS__)
TRUNDLO_PANEL_TUNING(TRUNDLO_PANEL_TYPE_AND_DEFAULT)
TRUNDLO_OTHER_TUNING(TRUNDLO_TUNING_TYPE_AND_DEFAULT)
#undef TRUNDLO_PANEL_TYPE_AND_DEFAULT
#undef TRUNDLO_TUNING_TYPE_AND_DEFAULT
}  // namespace tuning
