// JuggernautScript: placeholder bodies while the headers settle.
#include "rails/specials/JuggernautScript.h"

void JuggernautScript::Awake() {}
void JuggernautScript::Update() {}
void JuggernautScript::Explode() {}
void JuggernautScript::Remove() {}
