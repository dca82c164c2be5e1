// platform::Haptics: short vibrations by kind. Supported only where a rumble-capable device is present; the
// backend lives with the input layer. NullHaptics is the "unsupported" stand-in (the recording one
// for tests is platform/testing/fake_haptics.h).
#pragma once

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

}  // namespace platform
