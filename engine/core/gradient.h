// engine::Gradient: colour keys and alpha keys over [0, 1]; Evaluate blends linearly between keys and
// holds the end keys' values outside them.
#pragma once
#include <initializer_list>

#include "engine/core/math.h"
#include "engine/core/pool_allocator.h"

namespace engine {

struct GradientColorKey {
    Color color;  // alpha ignored
    float time = 0;
};
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

class Gradient {
public:
    Gradient() = default;
    // The keys live in reused storage: effects and skid marks that the run spawns carry one each.
    Gradient(std::initializer_list<GradientColorKey> colors, std::initializer_list<GradientAlphaKey> alphas)
        : colors_(colors), alphas_(alphas) {}
    Color Evaluate(float t) const;
    const PooledVector<GradientColorKey>& colorKeys() const { return colors_; }
    const PooledVector<GradientAlphaKey>& alphaKeys() const { return alphas_; }

private:
    PooledVector<GradientColorKey> colors_;
    PooledVector<GradientAlphaKey> alphas_;
};

}  // namespace engine
