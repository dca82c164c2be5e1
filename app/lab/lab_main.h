// `trundlo lab`: plays the asked runs in parallel processes, prints the table, writes the JSON lines and
// the HTML report; `trundlo lab merge` joins shards' JSON files into the same outputs.
#pragma once
#include "app/lab/lab_options.h"

namespace lab {

// The process exit code: 0; 1 when runs failed or an output could not be written; 2 for a bad tuning file
// or shards that do not belong together.
int Main(const LabOptions& options);

}  // namespace lab
