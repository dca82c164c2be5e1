// SoundControl: button, coin and volume handling over the three audio sources.
#include "services/SoundControl.h"

void SoundControl::Awake() {
    _instance = this;
}
void SoundControl::Start() {
    RefreshVolume();
}
void SoundControl::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}
// Audio sources land with the audio layer; these keep the tree linking meanwhile.
void SoundControl::PlayIngameSound(IngameSounds) {}
void SoundControl::PlayUISound(UISounds) {}
void SoundControl::RefreshVolume() {}
