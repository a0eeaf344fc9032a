#pragma once

// The registry's dataframes as the generator lays them out: which tables each
// has, its registration period and how patient ids encode the tranche (year
// or practice). Tranche k occupies ids unit*k .. unit*(k+1)-1, one block
// higher for dataframe "1".

#include <QDate>
#include <QString>
#include <QVector>

struct TFrame {
    char code;
    char icpcType;         // '1', '2' or 't'
    bool medication;       // has medicat<code>
    bool investigations;   // has labtable<code>
    bool practices;        // tranches are practices (multi-year frame)
    int years;             // registration years
    QDate dateMin;         // first day of the period
    QDate dateMax;         // first day after the period
    int unit;              // id block size of one tranche
    int tranches;          // entries of the tranche list (0 for "s")

    // Blocks of patient ids: the tranches, or one block when there are none.
    int blocks() const { return tranches > 0 ? tranches : 1; }
    qint64 firstId(int block) const { return qint64(unit) * (block + (code == '1' ? 1 : 0)); }
    int blockOf(qint64 id) const { return int(id / unit) - (code == '1' ? 1 : 0); }
    // The listing period of a block: its calendar year (the first "t"
    // tranche spans 1985-1994), or the whole period for practices.
    QDate blockStart(int block) const;
    QDate blockEnd(int block) const;
    QString suffix() const { return QString(QLatin1Char(code)); }
    bool icpc2() const { return icpcType == '2'; }
    bool preIcpc() const { return icpcType == 't'; }
};

const QVector<TFrame> &Frames();
const TFrame &Frame(char code);
