// Ctrl-C and SIGTERM in a headless run: the handler only notes the signal; the driver sees it between
// frames, ends the run through the same save as quitting, and exits with 128 + the signal's number.
// A second signal of the same kind kills the process the ordinary way.
#pragma once

namespace app {

// Installs the handlers for SIGINT and SIGTERM.
void InstallStopSignals();
// The signal that asked the run to stop, or 0.
int StopSignal();
// Forgets a noted signal (tests raise one in-process).
void ClearStopSignal();

}  // namespace app
