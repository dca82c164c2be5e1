// Gradient evaluation.
#include "engine/core/gradient.h"

namespace engine {
namespace {
// Keys must be in ascending time order, since the first key at or after t ends the search.
template <class Key, class Get>
auto Sample(const PooledVector<Key>& keys, float t, Get get, decltype(get(keys[0])) fallback) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            // With keys at 0.2 and 0.6, t = 0.3 gives 0.1 / 0.4 = 0.25, a quarter of the way from
            // a to b.
            const float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            auto a = get(keys[i - 1]);
            auto b = get(keys[i]);
            return a + (b - a) * f;
        }
    }
    return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    // Colour and alpha are sampled apart, so their key times may differ; without keys they default
    // to white and opaque.
    const Vec3 rgb = Sample(
        colors_, t, [](const GradientColorKey& k) { return Vec3(k.color.r, k.color.g, k.color.b); }, Vec3(1));
    const float a = Sample(
        alphas_, t, [](const GradientAlphaKey& k) { return k.alpha; }, 1.0f);
    return {rgb.x, rgb.y, rgb.z, a};
}

}  // namespace engine
