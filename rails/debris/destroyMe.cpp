// destroyMe: placeholder bodies while the headers settle.
#include "rails/debris/destroyMe.h"

void destroyMe::Awake() {}
void destroyMe::Update() {}
void destroyMe::OnDestroy() {}
void destroyMe::Destroy() {}
void destroyMe::FlushAllDMs() {}
