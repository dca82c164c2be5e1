// SkidMarkEntity: placeholder bodies while the headers settle.
#include "rails/debris/SkidMarkEntity.h"

void SkidMarkEntity::Awake() {}
void SkidMarkEntity::Update() {}
