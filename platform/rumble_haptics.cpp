// The four haptic kinds map one to one onto the rumble patterns.
#include "platform/rumble_haptics.h"

namespace platform {

void RumbleHaptics::Play(HapticKind kind) {
    switch (kind) {
        case HapticKind::Light:
            rumble_.Play(engine::RumbleKind::Light);
            break;
        case HapticKind::Medium:
            rumble_.Play(engine::RumbleKind::Medium);
            break;
        case HapticKind::Heavy:
            rumble_.Play(engine::RumbleKind::Heavy);
            break;
        case HapticKind::Failure:
            rumble_.Play(engine::RumbleKind::Failure);
            break;
    }
}

}  // namespace platform
