/*
 * Deterministic pseudo-random numbers. SplitMix64 spreads a 64-bit seed over the four state words,
 * and next() advances that state and returns a scrambled word. The helpers turn those words into
 * uniform doubles, bounded integers, coin flips, and normal and Poisson draws. Every helper draws
 * through next(), so the exact order of calls fixes the sequence. fork() builds a fresh generator
 * from the seed alone.
 */
#include "Random.h"

#include <cmath>

quint64 SplitMix64(quint64 &state)
{
    quint64 z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

namespace {

// Callers pass 7 and 45; k must stay within 1..63, because shifting a 64-bit value by 64 is
// undefined.
quint64 Rotl(quint64 x, int k)
{
    return (x << k) | (x >> (64 - k));
}

}  // namespace

TRandom::TRandom(quint64 seed) : fSeed(seed)
{
    quint64 s = seed;
    for (quint64 &word : fState)
        word = SplitMix64(s);
}

quint64 TRandom::next()
{
    const quint64 result = Rotl(fState[1] * 5, 7) * 9;
    const quint64 t = fState[1] << 17;
    fState[2] ^= fState[0];
    fState[3] ^= fState[1];
    fState[1] ^= fState[2];
    fState[0] ^= fState[3];
    fState[2] ^= t;
    fState[3] = Rotl(fState[3], 45);
    return result;
}

TRandom TRandom::fork(quint64 salt) const
{
    // Uses fSeed, not fState, so forking with the same salt gives the same stream however many
    // numbers this generator has already drawn.
    quint64 s = fSeed ^ (salt * 0xD1B54A32D192ED03ULL);
    return TRandom(SplitMix64(s));
}

double TRandom::uniform()
{
    // Keeps the top 53 bits and divides by 2^53, so the result lies in [0, 1) and never reaches 1.
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}

int TRandom::below(int n)
{
    if (n <= 0)
        return 0;
    return int((next() >> 33) % quint64(n));
}

int TRandom::range(int low, int high)
{
    // range(3, 5) draws below(3) and gives 3, 4 or 5; when high <= low it returns low without
    // drawing, which leaves the sequence unchanged.
    return high <= low ? low : low + below(high - low + 1);
}

bool TRandom::chance(double p)
{
    return uniform() < p;
}

double TRandom::normal(double mean, double sd)
{
    double u1 = uniform();
    // Box-Muller needs log(u1) to be finite, so u1 at or near 0 is redrawn.
    while (u1 <= 1e-300)
        u1 = uniform();
    const double u2 = uniform();
    return mean + sd * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
}

int TRandom::poisson(double lambda)
{
    if (lambda <= 0)
        return 0;
    // Above 30 a rounded normal draw stands in, clamped at 0. Below that, uniforms are multiplied
    // until the product falls to e^-lambda or lower; for lambda 1 that limit is about 0.368.
    if (lambda > 30) {
        const long n = std::lround(normal(lambda, std::sqrt(lambda)));
        return n < 0 ? 0 : int(n);
    }
    const double limit = std::exp(-lambda);
    int k = 0;
    double p = uniform();
    while (p > limit) {
        ++k;
        p *= uniform();
    }
    return k;
}
