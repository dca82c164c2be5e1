// app::StartLog: with TRUNDLO_START_LOG set (to anything but empty or 0), each step of the window's start
// writes "start <step> <ms> thread-cpu <ms>" to stderr: the milliseconds since main began and the CPU time
// the calling thread had used by then. Steps come from several threads; each line is one write. Without
// the variable a step costs one branch.
#pragma once

namespace app::StartLog {

// Read the variable and take the zero of the clock. Called first thing in main.
void Begin();
// Logs one step (a short literal: no formatting, nothing allocated).
void Mark(const char* step);

}  // namespace app::StartLog
