// SkidMarkControl: placeholder bodies while the headers settle.
#include "rails/debris/SkidMarkControl.h"

void SkidMarkControl::Awake() {}
void SkidMarkControl::Update() {}
void SkidMarkControl::OnDestroy() {}
void SkidMarkControl::AddSkidMark() {}
void SkidMarkControl::UpdateSkidMarks() {}
