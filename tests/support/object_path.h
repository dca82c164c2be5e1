// A scene object below another by its path "Child/Grandchild", each segment found as SceneObject::FindChild
// finds it (a direct child first, then deeper), active or not; nullptr when a segment is missing.
#pragma once
#include <string>

#include "engine/core/scene_object.h"

namespace test_support {

inline engine::SceneObject* FindPath(engine::SceneObject* from, const std::string& path) {
    std::string rest = path;
    while (from && !rest.empty()) {
        const auto slash = rest.find('/');
        from = from->FindChild(rest.substr(0, slash));
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
    }
    return from;
}

}  // namespace test_support
