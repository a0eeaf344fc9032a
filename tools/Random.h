#pragma once

// A small deterministic random source (xoshiro256** seeded through
// splitmix64) with its own uniform, normal and Poisson helpers, so the same
// seed gives the same registry on every machine and library version.

#include <QtGlobal>

class TRandom {
public:
    explicit TRandom(quint64 seed);

    quint64 next();
    // A new independent stream derived from this one's seed and a salt.
    TRandom fork(quint64 salt) const;

    double uniform();                 // [0, 1)
    int below(int n);                 // 0 .. n-1 (0 when n <= 0)
    int range(int low, int high);     // low .. high inclusive
    bool chance(double p);
    double normal(double mean, double sd);
    int poisson(double lambda);

private:
    quint64 fSeed;
    quint64 fState[4];
};

// splitmix64 step, also used to mix salts into seeds.
quint64 SplitMix64(quint64 &state);
