/*
 * Each draw steps one shared 32-bit state, so the order of calls decides what every later caller
 * gets.
 */
#include "synth/noise.h"

std::uint32_t Noise::next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

double Noise::unit() {
    return (next() >> 8) / 16777216.0;
}

double Noise::signed_unit() {
    return unit() * 2.0 - 1.0;
}

int Noise::below(int n) {
    return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint32_t>(n));
}
