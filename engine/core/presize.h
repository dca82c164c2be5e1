// engine::Presize: room for n elements in a list, with its pages written once now, so that the resident
// size does not creep up later as a busier moment than any before reaches further into the list.
#pragma once
#include <cstddef>

namespace engine {

template <class V>
void Presize(V& list, std::size_t n) {
    if (list.capacity() >= n) return;
    const std::size_t had = list.size();
    list.resize(n);
    list.resize(had);
}

}  // namespace engine
