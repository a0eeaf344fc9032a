#pragma once

// The demo registry: patients, encounters, episodes, items, prescriptions,
// investigations and referrals of every dataframe, simulated from the demo
// model with a fixed seed.

#include <QtGlobal>

class TRegistryWriter;
struct TFrame;

// Listed patients of one tranche at scale 1.
int DemoBlockPatients(const TFrame &frame, int block);

class TDemoRegistry {
public:
    TDemoRegistry(TRegistryWriter &out, quint64 seed, double scale);
    void writeAll();
    void writeFrame(const TFrame &frame);

private:
    TRegistryWriter &fOut;
    quint64 fSeed;
    double fScale;
};
