// LogoHandle: sits on the maker's logo of the loading scene; its one operation is a hook that does nothing.
#pragma once
#include "engine/core/core.h"

class LogoHandle : public engine::Behaviour {
public:
    void SceneGo();
};
