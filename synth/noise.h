#pragma once

#include <cstdint>

// Small deterministic noise source: xorshift32 with a fixed seed.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x2545f491u) : state(seed ? seed : 1u) {}
    std::uint32_t next();
    double unit();         // [0, 1)
    double signed_unit();  // [-1, 1)
    int below(int n);      // [0, n)

private:
    std::uint32_t state;
};
