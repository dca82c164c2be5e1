// platform::ServiceScreen: a full-screen overlay of the game services (achievements, leaderboard) as a model:
// a title and text lines a renderer draws, and a close control.
#pragma once
#include <string>
#include <vector>

namespace platform {

class ServiceScreen {
public:
    bool IsShowing() const { return showing_; }
    const std::string& Title() const { return title_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    static constexpr const char* kCloseLabel = "Close";
    void Close() { showing_ = false; }

    void Show(std::string title, std::vector<std::string> lines) {
        title_ = std::move(title);
        lines_ = std::move(lines);
        showing_ = true;
    }

private:
    bool showing_ = false;
    std::string title_;
    std::vector<std::string> lines_;
};

}  // namespace platform
