/*
 * Simulates the demo registry frame by frame: each frame gets its data tables, a demography from
 * its population table and one TDemoPatientWriter shared by all its blocks. Every frame's random
 * stream is forked from a fresh TRandom(fSeed) by frame code, then by block, so frames written
 * earlier do not shift it. For each block a practice style is drawn, and the scaled, capped number
 * of patients get ids, age, sex and listing dates before the writer writes their care.
 */
#include "DemoRegistry.h"

#include "DemoPatient.h"
#include "Frames.h"
#include "Random.h"
#include "Schema.h"
#include "StandardPopulations.h"
#include "TableWriter.h"

#include <algorithm>
#include <cmath>

int DemoBlockPatients(const TFrame &frame, int block)
{
    // Counts are at scale 1; zero leaves a block empty, and unlisted codes get no patients.
    switch (frame.code) {
    case '1': return 2400;
    case 't': return block == 0 ? 2500 : 900;
    case '4': return 500;
    case '6': return block == 2 ? 0 : 400;  // the third practice sent no data
    case '9': return 300;
    case 'm': return 1200;
    case 'n': return 500;
    case 'o': return 500;
    case 's': return 1500;
    case 'j': return 800;
    case 'p': return 800;
    default: return 0;
    }
}

namespace {

// The age and sex make-up of a frame's practice lists.
QString PopulationOf(const TFrame &frame)
{
    switch (frame.code) {
    case 't': return QStringLiteral("N1990");
    case '1': return QStringLiteral("N2005");
    case '4':
    case '6':
    case '9': return QStringLiteral("N2000");
    case 'm':
    case 'n':
    case 'o': return QStringLiteral("M2002");
    case 's': return QStringLiteral("ESP2013");
    case 'j': return QStringLiteral("N2030");  // an older population, as in Japan
    default: return QStringLiteral("ESP1976");
    }
}

class TDemography {
public:
    explicit TDemography(const QString &code)
    {
        const TStandardPopulation population = StandardPopulation(code);
        Q_ASSERT_X(!population.code.isEmpty(), "TDemography", "unknown population table");
        double sum = 0;
        for (int cell = 0; cell < 36; ++cell) {
            sum += double(cell < 18 ? population.men[cell] : population.women[cell - 18]);
            fCumulative[cell] = sum;
        }
    }

    void draw(TRandom &rng, int &sex, int &age) const
    {
        // upper_bound finds the first cell whose running total exceeds the target, so each cell
        // wins in proportion to its weight: with totals 10, 15, ... a target of 12 gives cell 1,
        // male, band 1.
        const double target = rng.uniform() * fCumulative[35];
        const int cell = int(std::upper_bound(fCumulative.begin(), fCumulative.end(), target) - fCumulative.begin());
        sex = cell >= 18 ? 1 : 0;
        const int band = std::min(cell % 18, 17);
        // Bands below 17 are five years wide; the open last band is 85 plus a Poisson draw, capped
        // at 100.
        age = band < 17 ? band * 5 + rng.below(5) : std::min(100, 85 + rng.poisson(4));
    }

private:
    std::array<double, 36> fCumulative{};
};

// Listing dates inside [start, end): most patients the whole time, some
// entering or leaving during it.
void DrawListing(const TFrame &frame, QDate start, QDate end, TRandom &rng, TDemoPatient &patient)
{
    const qint64 first = start.toJulianDay();
    const qint64 last = end.toJulianDay();
    const int days = int(last - first);
    // Share listed the whole time; the rest splits into late entry and early exit (each rest *
    // 0.9) and both. For practice frames: r < 0.72 gives the full span, < 0.846 a late entry, <
    // 0.972 an early exit, otherwise both.
    const double whole = frame.code == 'o' ? 0.9 : frame.practices ? 0.72 : 0.84;
    const double r = rng.uniform();
    qint64 in = first;
    qint64 out = last;
    const double rest = (1 - whole) / 2;
    if (r < whole) {
    } else if (r < whole + rest * 0.9) {
        in = first + 1 + rng.below(days - 1);
    } else if (r < whole + rest * 1.8) {
        out = first + 1 + rng.below(days - 1);
    } else {
        in = first + 1 + rng.below(days - 2);
        out = in + 1 + rng.below(int(last - in - 1));
    }
    patient.momIn = QDate::fromJulianDay(in);
    patient.momOut = QDate::fromJulianDay(out);
    // Late entries start at first + 1 or later, so they never count as listed from the block
    // start.
    patient.fromBlockStart = in == first;
}

TPracticeStyle DrawStyle(TRandom &rng)
{
    TPracticeStyle style;
    style.visits = 0.85 + 0.3 * rng.uniform();
    style.drugs = 0.8 + 0.4 * rng.uniform();
    style.referrals = 0.5 + rng.uniform();
    return style;
}

}  // namespace

TDemoRegistry::TDemoRegistry(TRegistryWriter &out, quint64 seed, double scale)
    : fOut(out), fSeed(seed), fScale(scale)
{
}

void TDemoRegistry::writeAll()
{
    for (const TFrame &frame : Frames())
        writeFrame(frame);
}

void TDemoRegistry::writeFrame(const TFrame &frame)
{
    for (const TTableDef &def : DataTableDefs(frame))
        fOut.create(def);
    TDemoPatientWriter writer(fOut, frame);
    const TDemography demography(PopulationOf(frame));
    TRandom frameRng = TRandom(fSeed).fork(quint64(quint8(frame.code)));
    for (int block = 0; block < frame.blocks(); ++block) {
        TRandom rng = frameRng.fork(quint64(block) + 1);
        const TPracticeStyle style = DrawStyle(rng);
        // The cap keeps ids first+1 .. first+count below the next block: frame '4', block 1 at
        // scale 2 uses ids 10001 to 11000.
        const int wanted = int(std::lround(DemoBlockPatients(frame, block) * fScale));
        const int count = std::min(wanted, frame.unit - 2);
        for (int k = 0; k < count; ++k) {
            TDemoPatient patient;
            patient.id = frame.firstId(block) + 1 + k;
            demography.draw(rng, patient.sex, patient.age);
            QDate start = frame.blockStart(block);
            QDate end = frame.blockEnd(block);
            if (frame.code == 't' && block == 0) {
                // The first tranche pools one-year listings of 1985-1994.
                start = QDate(1985 + rng.below(10), 1, 1);
                end = start.addYears(1);
            }
            DrawListing(frame, start, end, rng, patient);
            // The writer draws from this same generator, so whatever it consumes shifts all later
            // patients of the block.
            writer.write(patient, style, rng);
        }
    }
}
