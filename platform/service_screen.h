// platform::ServiceScreen: a full-screen overlay of the game services (achievements, leaderboard) as a model:
// a title and rows a renderer draws, and a close control.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ServiceRow {
    enum class Kind {
        Achievement,  // title, percent, date (the unlock day, empty while locked)
        Heading,      // title: a leaderboard's name
        Score,        // rank, score, date (the day it was reported), best
        Note,         // title: a line such as "No scores yet"
    };
    Kind kind = Kind::Note;
    std::string title;
    double percent = 0;
    std::string date;  // YYYY-MM-DD, or empty
    int rank = 0;
    std::int64_t score = 0;
    bool best = false;  // the player's best score on its board
};

class ServiceScreen {
public:
    enum class Kind { Achievements, Leaderboard };

    bool IsShowing() const { return showing_; }
    Kind ScreenKind() const { return kind_; }
    const std::string& Title() const { return title_; }
    const std::vector<ServiceRow>& Rows() const { return rows_; }
    // Changes whenever the screen is shown again, so a renderer knows when to rebuild its rows.
    int Version() const { return version_; }
    void Close() { showing_ = false; }

    void Show(Kind kind, std::string title, std::vector<ServiceRow> rows) {
        kind_ = kind;
        title_ = std::move(title);
        rows_ = std::move(rows);
        showing_ = true;
        ++version_;
    }

private:
    bool showing_ = false;
    Kind kind_ = Kind::Achievements;
    int version_ = 0;
    std::string title_;
    std::vector<ServiceRow> rows_;
};

}  // namespace platform
