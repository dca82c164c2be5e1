// platform::CarriedText: a text carried by value into a queued write. Up to kInline characters (every id and
// event name the game logs) live in the object itself, so the write that carries one needs no heap; a
// longer text is kept whole on the heap.
#pragma once
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

class CarriedText {
public:
    static constexpr std::size_t kInline = 47;

    explicit CarriedText(std::string_view text) {
        if (text.size() <= kInline) {
            if (!text.empty()) std::memcpy(inline_, text.data(), text.size());
            size_ = static_cast<unsigned char>(text.size());
        } else {
            spill_.assign(text);
            size_ = kSpilled;
        }
    }
    std::string_view view() const {
        return size_ == kSpilled ? std::string_view(spill_) : std::string_view(inline_, size_);
    }

private:
    static constexpr unsigned char kSpilled = 0xff;
    static_assert(kInline < kSpilled);
    char inline_[kInline];
    unsigned char size_ = 0;
    std::string spill_;
};

}  // namespace platform
