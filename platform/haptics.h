// platform::Haptics: short vibrations by kind. Supported only where a rumble-capable device is present; the
// backend lives with the input layer. NullHaptics is the "unsupported" stand-in, FakeHaptics records plays.
#pragma once
#include <vector>

namespace platform {

enum class HapticKind { Light, Medium, Heavy, Failure };

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual bool IsSupported() const = 0;
    // Does nothing where unsupported.
    virtual void Play(HapticKind kind) = 0;
};

class NullHaptics final : public Haptics {
public:
    bool IsSupported() const override { return false; }
    void Play(HapticKind) override {}
};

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
