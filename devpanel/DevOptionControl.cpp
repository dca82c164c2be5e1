// The developer panel: fill, commit and close, row by row over the tuning table.
#include "devpanel/DevOptionControl.h"

#include <string>

#include "data/DataControl.h"
#include "data/TuningFile.h"
#include "devpanel/DebugInputControl.h"
#include "devpanel/TuningText.h"
#include "engine/ui/ui.h"

// Moves values between DataControl and the panel's rows. The tuning table macro expands to one
// call per value, and overloads pick the handling: Start fills the rows, CommitValues parses them
// back into DataControl, and ExportValues parses them into a copy and writes that to a file. A
// commit stores 0 where the text is not a number, while an export refuses to write at all.
void DevOptionControl::Fill(DebugInputControl* _row, const char* _label, float _value, tuning::Fixed2) {
    if (!_row) return;
    _row->SetDesc(_label)->Refresh(tuningtext::FormatF2(_value));
}

void DevOptionControl::Fill(DebugInputControl* _row, const char* _label, const tuning::FloatList& _value,
                            tuning::WholeList) {
    if (!_row) return;
    _row->SetDesc(_label)->Refresh(_value);
}

void DevOptionControl::Fill(const std::vector<DebugInputControl*>& _rows, const char* _label,
                            const tuning::FloatRows& _value, tuning::LevelRows) {
    // The count of rows sets the limit, so levels past the last row are not shown.
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        // A template with more rows than levels leaves the extra rows empty rather than reading past the
        // list.
        static const tuning::FloatList kNoLevel;
        // The temporary label string lives until this call returns, which keeps its c_str() valid
        // for SetDesc.
        Fill(_rows[i], tuning::LevelRowLabel(_label, i).c_str(), i < _value.size() ? _value[i] : kNoLevel,
             tuning::WholeList{});
    }
}

void DevOptionControl::Start() {
#define TRUNDLO_PANEL_FILL(NAME, TYPE, FORMAT, LABEL, ...) \
    Fill(NAME, LABEL, DataControl::NAME, tuning::FORMAT{});
    // The empty FORMAT tag object carries no data; its type alone selects the Fill overload for
    // the entry.
    TRUNDLO_PANEL_TUNING(TRUNDLO_PANEL_FILL)
#undef TRUNDLO_PANEL_FILL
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
    // Whole numbers other than 0 count as true, so "2" gives true. The word "true" is not a
    // number: it stores false and marks the row as not understood.
    _var = parsed.value_or(0) != 0;
    _row->MarkParsed(parsed.has_value());
}

void DevOptionControl::CommitInd(DebugInputControl* _row, std::vector<float>& _var) {
    if (!_row) return;
    const std::vector<std::string_view> pieces = tuningtext::SplitPieces(_row->text());
    // Sized and zeroed first, so the list keeps one entry per piece even when parsing stops early:
    // "5,x,12" stores {5, 0, 0}. An emptied row still has one empty piece and stores {0}.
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

// Levels past the last row keep their values, since the loop touches only indexes that have both a
// row and a level.
void DevOptionControl::Commit(const std::vector<DebugInputControl*>& _rows, tuning::FloatRows& _var) {
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        // Rows past the last level have no entry to replace.
        if (i >= _var.size()) break;
        CommitInd(_rows[i], _var[i]);
    }
}

void DevOptionControl::CommitValues() {
#define TRUNDLO_PANEL_COMMIT(NAME, ...) Commit(NAME, DataControl::NAME);
    TRUNDLO_PANEL_TUNING(TRUNDLO_PANEL_COMMIT)
#undef TRUNDLO_PANEL_COMMIT
    // The rails draw from the cumulative rows, not from the rows typed here: rebuild them now, so the
    // committed patterns reach the next rail instead of waiting for a restart that would reset them.
    DataControl::SetupWagonPatternRate();
}

bool DevOptionControl::Read(DebugInputControl* _row, float& _var) {
    if (!_row) return true;  // a value without a row keeps what it holds
    const std::optional<float> parsed = tuningtext::ParseFloat(_row->text());
    if (parsed) _var = *parsed;
    return parsed.has_value();
}

bool DevOptionControl::Read(DebugInputControl* _row, tuning::FloatList& _var) {
    if (!_row) return true;
    // Collected apart from _var, so a bad piece halfway leaves the old list whole: "5,x,12"
    // returns false and changes nothing.
    tuning::FloatList values;
    for (std::string_view piece : tuningtext::SplitPieces(_row->text())) {
        const std::optional<float> parsed = tuningtext::ParseFloat(piece);
        if (!parsed) return false;
        values.push_back(*parsed);
    }
    _var = std::move(values);
    return true;
}

bool DevOptionControl::Read(const std::vector<DebugInputControl*>& _rows, tuning::FloatRows& _var) {
    bool all = true;
    for (std::size_t i = 0; i < _rows.size() && i < _var.size(); ++i) {
        // The loop goes on after a failure so that one pass marks each bad row, not just the
        // first.
        if (Read(_rows[i], _var[i])) continue;
        _rows[i]->MarkParsed(false);
        all = false;
    }
    return all;
}

void DevOptionControl::ShowExport(const std::string& _text) {
    if (exportStatus) exportStatus->SetText(_text);
}

bool DevOptionControl::ExportValues() {
    // Starts from the live values, so a value the panel has no row for is exported as it stands.
    tuning::TuningValues values = tuning::TuningValues::Current();
    bool all = true;
    auto read = [&](auto* row, auto& var) {
        if (Read(row, var)) return;
        // _row is not null here: Read returns true for a missing row, so only a real row can fail.
        row->MarkParsed(false);
        all = false;
    };
    auto readRows = [&](const std::vector<DebugInputControl*>& rows, tuning::FloatRows& var) {
        // Read stands to the left of && so that it runs even when an earlier row has failed. The
        // other way round, the remaining rows would be skipped and left unmarked.
        all = Read(rows, var) && all;
    };
    auto readAny = [&](auto& rows, auto& var) {
        // The choice must be made at compile time: read takes a pointer and readRows a vector, so
        // the branch not taken would not compile for the other kind of row.
        if constexpr (std::is_same_v<std::decay_t<decltype(rows)>, std::vector<DebugInputControl*>>) {
            readRows(rows, var);
        } else {
            read(rows, var);
        }
    };
#define TRUNDLO_PANEL_EXPORT(NAME, ...) readAny(NAME, values.NAME);
    TRUNDLO_PANEL_TUNING(TRUNDLO_PANEL_EXPORT)
#undef TRUNDLO_PANEL_EXPORT
    if (!all) {
        ShowExport("Not exported: the red rows are not numbers");
        return false;
    }
    if (exportFolder.empty()) {
        ShowExport("Not exported: this game has no data folder");
        return false;
    }
    const std::filesystem::path path = exportFolder / kExportFileName;
    std::string error;
    if (!tuning::WriteTuningFile(values, path, error)) {
        ShowExport("Not exported: " + error);
        return false;
    }
    ShowExport("Exported to " + path.string());
    return true;
}

void DevOptionControl::CLose() {
    // Destroys the whole scene object that holds the panel, not just this behaviour. Closing
    // commits nothing by itself.
    engine::Destroy(&sceneObject());
}
