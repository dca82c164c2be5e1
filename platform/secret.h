// platform::Secret: a value that must never reach a log, a screen or a file in the clear (the attribution
// developer key). It has no stream output and no implicit conversion; Reveal() is the one way in.
#pragma once
#include <string>
#include <string_view>

namespace platform {

class Secret {
public:
    Secret() = default;
    explicit Secret(std::string value) : value_(std::move(value)) {}
    bool Empty() const { return value_.empty(); }
    // Only for handing the value to the service that needs it.
    const std::string& Reveal() const { return value_; }
    // What may be shown instead of the value.
    std::string_view Masked() const { return value_.empty() ? "(not set)" : "(set, hidden)"; }
    bool operator==(const Secret& other) const = default;

private:
    std::string value_;
};

}  // namespace platform
