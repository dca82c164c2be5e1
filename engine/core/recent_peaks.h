// engine::RecentPeaks: how many blocks of one size were out at once at the busiest moment of each of the
// last few trim periods (runs). A pool trimmed to the last run's peak alone gives back what a busier run
// took, and the next busy run asks the heap for it again, in its frames; the busiest of the last few runs
// keeps those frames off the heap, and a one-off burst is still handed back once it is that many runs old.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>

namespace engine {

class RecentPeaks {
public:
    // Trim periods remembered, the one running included.
    static constexpr std::size_t kPeriods = 8;

    // A block taken, with this many of its size out now (counting it).
    void Out(std::size_t live) { periods_[current_] = std::max(periods_[current_], live); }
    // The most out at once over the remembered periods.
    std::size_t Busiest() const { return *std::max_element(periods_.begin(), periods_.end()); }
    // Free blocks worth keeping when `live` are out now: the rest of the busiest moment.
    std::size_t Wanted(std::size_t live) const {
        const std::size_t busiest = Busiest();
        return busiest > live ? busiest - live : 0;
    }
    // The period ends; the next starts with what is out now, and the oldest is forgotten.
    void NextPeriod(std::size_t live) {
        current_ = (current_ + 1) % kPeriods;
        periods_[current_] = live;
    }

private:
    std::array<std::size_t, kPeriods> periods_{};
    std::size_t current_ = 0;
};

}  // namespace engine
