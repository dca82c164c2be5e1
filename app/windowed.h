// The windowed game: an SDL window with the GL renderer, real-time frames paced to the target frame rate,
// the SDL audio device when there is one, F11 full screen, F12 and --screenshot captures.
#pragma once
#include "app/options.h"

namespace app {

// Returns the process exit code.
int RunWindowed(const Options& options);

}  // namespace app
