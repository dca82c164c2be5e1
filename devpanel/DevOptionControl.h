// DevOptionControl: the developer panel. Fills one row per tuning value before its first frame, parses
// every row back into the tuning set on commit (a row that is not understood stores 0 and turns red), and
// closes by destroying itself. Nothing it writes is ever saved.
#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include "data/TuningTable.h"
#include "engine/core/core.h"

class DebugInputControl;

class DevOptionControl : public engine::Behaviour {
public:
    // What a panel format needs in the panel: one row, or a row per level.
    template <class Format>
    using RowsFor = std::conditional_t<std::is_same_v<Format, tuning::LevelRows>,
                                       std::vector<DebugInputControl*>, DebugInputControl*>;

    // One row per tuning value of data/TuningTable.h, named after it; a per-level table has one row per
    // level (row i shows and replaces level i).
#define TRUNDLO_PANEL_ROW_FIELD(NAME, TYPE, FORMAT, ...) RowsFor<tuning::FORMAT> NAME{};
    TRUNDLO_PANEL_TUNING(TRUNDLO_PANEL_ROW_FIELD)
#undef TRUNDLO_PANEL_ROW_FIELD

    void Start() override;

    void CommitInd(DebugInputControl* _row, float& _var);
    void CommitInd(DebugInputControl* _row, int& _var);
    void CommitInd(DebugInputControl* _row, bool& _var);
    void CommitInd(DebugInputControl* _row, std::vector<float>& _var);
    void CommitValues();
    void CLose();

private:
    static void Fill(DebugInputControl* _row, const char* _label, float _value, tuning::Fixed2);
    static void Fill(DebugInputControl* _row, const char* _label, const tuning::FloatList& _value,
                     tuning::WholeList);
    static void Fill(const std::vector<DebugInputControl*>& _rows, const char* _label,
                     const tuning::FloatRows& _value, tuning::LevelRows);
    void Commit(DebugInputControl* _row, float& _var) {
        CommitInd(_row, _var);
    }
    void Commit(DebugInputControl* _row, tuning::FloatList& _var) {
        CommitInd(_row, _var);
    }
    void Commit(const std::vector<DebugInputControl*>& _rows, tuning::FloatRows& _var);
};
