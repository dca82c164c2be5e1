// DevOptionControl: the developer panel. Fills one row per tuning value before its first frame, parses
// every row back into the tuning set on commit (a row that is not understood stores 0 and turns red), and
// closes by destroying itself. Nothing it commits is ever saved; an export writes the rows as a tuning file
// that a later game or the balance lab can read (--tuning).
#pragma once
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "data/TuningTable.h"
#include "engine/core/core.h"

class DebugInputControl;
namespace engine {
class UIText;
}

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

    // Where an export goes: the game's data folder, set by the app at start-up (empty: nowhere to write).
    static inline std::filesystem::path exportFolder;
    static constexpr const char* kExportFileName = "tuning.json";
    // Shows where the last export went, or why it did not happen.
    engine::UIText* exportStatus = nullptr;

    void Start() override;

    void CommitInd(DebugInputControl* _row, float& _var);
    void CommitInd(DebugInputControl* _row, int& _var);
    void CommitInd(DebugInputControl* _row, bool& _var);
    void CommitInd(DebugInputControl* _row, std::vector<float>& _var);
    void CommitValues();
    // Writes the values the rows show to exportFolder/tuning.json, without committing them. Every row must
    // read as a number (or a list of numbers); the rows that do not turn red and nothing is written.
    // Returns whether the file was written; the status label says so either way.
    bool ExportValues();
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
    static bool Read(DebugInputControl* _row, float& _var);
    static bool Read(DebugInputControl* _row, tuning::FloatList& _var);
    static bool Read(const std::vector<DebugInputControl*>& _rows, tuning::FloatRows& _var);
    void ShowExport(const std::string& _text);
};
