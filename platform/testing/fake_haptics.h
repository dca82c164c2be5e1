// platform::FakeHaptics: records every play and counts the support queries, for tests.
#pragma once
#include <vector>

#include "platform/haptics.h"

namespace platform {

class FakeHaptics final : public Haptics {
public:
    bool IsSupported() const override {
        ++supportQueries;
        return supported;
    }
    void Play(HapticKind kind) override { played.push_back(kind); }

    bool supported = true;
    mutable int supportQueries = 0;
    std::vector<HapticKind> played;
};

}  // namespace platform
