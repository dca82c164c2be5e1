// RailSetControl: placeholder bodies while the headers settle.
#include "rails/rail/RailSetControl.h"

void RailSetControl::Update() {}
