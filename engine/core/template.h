// engine::Template: a named function that builds a fresh object tree under a root and wires its references.
// Spawning a copy calls it; the root keeps the template's name. An empty template spawns nothing.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

class SceneObject;

class Template {
public:
    using Build = std::function<void(SceneObject& root)>;
    Template() = default;
    Template(std::string name, Build build)
        : name_(std::move(name)), build_(std::make_shared<Build>(std::move(build))) {}

    const std::string& name() const { return name_; }
    bool valid() const { return build_ != nullptr && *build_ != nullptr; }
    explicit operator bool() const { return valid(); }
    void BuildInto(SceneObject& root) const {
        if (valid()) (*build_)(root);
    }

private:
    std::string name_;
    std::shared_ptr<Build> build_;
};

}  // namespace engine
