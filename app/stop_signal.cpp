// Stop signals for headless runs (see stop_signal.h).
#include "app/stop_signal.h"

#include <csignal>

namespace app {
namespace {

volatile std::sig_atomic_t g_stop = 0;

extern "C" void NoteStop(int signal) {
    g_stop = signal;
}

}  // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = NoteStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // the second Ctrl-C ends a run that does not stop
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() {
    return g_stop;
}

void ClearStopSignal() {
    g_stop = 0;
}

}  // namespace app
