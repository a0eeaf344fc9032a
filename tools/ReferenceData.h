#pragma once

// The demo registry's reference tables. ICPC-2 titles and ATC labels come
// from the gnumed-server package when its two files are at hand (read at
// set-up time, never stored in the repository), else from the built-in
// lists. ICPC-1 and the pre-ICPC list are derived from the ICPC-2 codes.

#include "IcpcList.h"

#include <QHash>
#include <QString>
#include <QVector>

class TRegistryWriter;

class TReferenceData {
public:
    // dir holds v15-ref-icpc2-data.sql and atc_only-utf8.csv (and optionally
    // source.txt naming the package); an empty or incomplete dir falls back.
    static TReferenceData Load(const QString &dir);

    const QVector<TIcpcCode> &icpc2() const { return fIcpc2; }
    // ICPC-1: the ICPC-2 codes plus the process codes without chapter.
    QVector<TIcpcCode> icpc1() const;
    // Pre-ICPC: the symptom and diagnosis codes plus the codes without chapter.
    QVector<TIcpcCode> icpct() const;
    QString source() const { return fSource; }
    bool hasCode(const QString &code) const { return fCodes.contains(code); }

    // icpc1, icpc2, icpct, atccode, gpknew, hpknew, prknew,
    // labcode_bepaling, stam_referral_provtyp and standard.
    void write(TRegistryWriter &out) const;

private:
    QVector<TIcpcCode> fIcpc2;
    QHash<QString, QString> fAtc;
    QHash<QString, int> fCodes;
    QString fSource;
};

void WriteIcpcTable(TRegistryWriter &out, const QString &name, const QVector<TIcpcCode> &codes);
void WriteStandardTable(TRegistryWriter &out);
