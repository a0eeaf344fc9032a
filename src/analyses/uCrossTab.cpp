/*
 * Builds two kinds of 2×2 cross tables from counts read off SQL: new episodes of the selected
 * codes against the start-RFE (optionally with history), and patients with one episode code
 * against another. Each Run function copies the selection, sets its status state, and runs
 * statements whose summed columns S0, S1, … are stored by that number in the count array telRij.
 * It also records the statements and caption. TCrossTabResult::Table asks TCrossTabLayout which
 * array cells form each block, derives every block's four cells from three counts plus the total
 * telRij[0], and writes the diagnostic statistics under each block.
 */
#include "uCrossTab.h"

#include "analyses/uSexAgeNr.h"
#include "data/Datamod.h"
#include "query/uMaakSql.h"
#include "state/uStrUtils.h"

#include <QElapsedTimer>

#include <cmath>

namespace {

// exp(ln r -/+ 1.96 s)
void Interval(double ratio, double se, double &low, double &high)
{
    // DiagnosticStatistics calls this only with all four cells positive, so the ratio and its log
    // are finite.
    low = std::exp(std::log(ratio) - 1.96 * se);
    high = std::exp(std::log(ratio) + 1.96 * se);
}

// A probability at or above 0.99 is shown as 0.99.
double Capped(double value)
{
    return value >= 0.99 ? 0.99 : value;
}

// One 2×2 block: x is the column-1 total, y the row-1 cell in column 1 and z the row-1 cell in
// column 2, all indices into telRij; the remaining cells are derived from these and telRij[0].
struct TBlock {
    int header;  // the grid row of the block's column labels
    int x, y, z; // cells of the count array
    QString column1, column2, row1, row2;
};

class TCrossTabLayout {
public:
    explicit TCrossTabLayout(const TCrossTabResult &r) : fR(r) { Make(); }

    int rows = 0;
    QVector<TBlock> blocks;

private:
    QString Code(int i) const { return fR.codes.value(i); }

    void Make()
    {
        // The two-code layout needs both two codes and a count array of at least seven entries,
        // the size RunStartRfeCrossTab gives for two codes.
        const bool two = fR.codes.size() >= 2 && fR.telRij.size() >= 7;
        switch (fR.soort) {
        case ckStartRfe:
        case ckStartRfHi: {
            const bool hist = fR.soort == ckStartRfHi;
            const QString with = hist ? QStringLiteral("with RFE/hist ") : QStringLiteral("with RFE ");
            const QString other = hist ? QStringLiteral("with other RFE/hist") : QStringLiteral("with other RFE");
            // Blocks start every seven grid rows (1 and 8); one block takes 7 rows, two take 14,
            // or 16 with history.
            rows = two ? (hist ? 16 : 14) : 7;
            // With two codes, the first block crosses episodes of the second code (cell 1) with
            // the RFE of the first code (cells 2 and 3), and the second block does the reverse
            // (cells 4 to 6).
            blocks << TBlock{1, 1, 2, 3, QStringLiteral("Episode ") + (two ? Code(1) : Code(0)),
                             QStringLiteral("Other epi"), with + Code(0), other};
            if (two)
                blocks << TBlock{8, 4, 5, 6, QStringLiteral("Episode ") + Code(0), QStringLiteral("Other epi"),
                                 with + Code(1), other};
            break;
        }
        default: {
            // For ckPairAToB the first code is the column episode and the second the row episode;
            // otherwise the roles swap, matching EpisodePairStatement.
            const QString epi1 = fR.soort == ckPairAToB ? Code(1) : Code(0);
            const QString epi2 = fR.soort == ckPairAToB ? Code(0) : Code(1);
            const QString other = QStringLiteral("Other pat.");
            const QString newCol = QStringLiteral("Pat.with new epi ") + epi2;
            const QString anyCol = QStringLiteral("Pat. with epi ") + epi2;
            const QString newRow = QStringLiteral("with new epis. ") + epi1;
            const QString newRow2 = QStringLiteral("without new epis. ") + epi1;
            const QString anyRow = QStringLiteral("with episode ") + epi1;
            const QString anyRow2 = QStringLiteral("without episode ") + epi1;
            rows = 28;
            // Four blocks at grid rows 1, 8, 15 and 22: new or any episode of epi2 in the columns,
            // crossed with new or any episode of epi1 in the rows.
            blocks << TBlock{1, 1, 2, 3, newCol, other, newRow, newRow2}
                   << TBlock{8, 4, 5, 6, newCol, other, anyRow, anyRow2}
                   << TBlock{15, 7, 8, 9, anyCol, other, newRow, newRow2}
                   << TBlock{22, 10, 11, 12, anyCol, other, anyRow, anyRow2};
            break;
        }
        }
    }

    const TCrossTabResult &fR;
};

void WriteStatistics(TResultTable &table, int s, double a, double b, double c, double d)
{
    const TDiagnosticStatistics st = DiagnosticStatistics(a, b, c, d);
    // If any cell is empty, no statistics are written, and the two rows under the block stay
    // blank.
    if (!st.valid)
        return;
    auto put = [&table](int col, int gridRow, const QString &text) {
        // Rows are given as grid rows, like TBlock::header, so one is subtracted to get the body
        // row.
        table.At(col, gridRow - 1) = TTableCell::Txt(text);
    };
    put(0, s + 1, QStringLiteral("Sens: ") + StatText(st.sens));
    put(0, s + 2, QStringLiteral("Spec: ") + StatText(st.specificity));
    put(1, s + 1, QStringLiteral("LR+: ") + StatText(st.lrPlus));
    if (st.lrPlus > 0)
        put(1, s + 2, QStringLiteral(" int.: ") + StatText(st.lrPlusLow) + QLatin1Char('-') + StatText(st.lrPlusHigh));
    put(2, s + 1, QStringLiteral("LR-: ") + StatText(st.lrMinus));
    if (st.lrMinus > 0)
        put(2, s + 2, QStringLiteral(" int: ") + StatText(st.lrMinusLow) + QLatin1Char('-') + StatText(st.lrMinusHigh));
    put(3, s + 1, QStringLiteral("PV+: ") + StatText(Capped(st.pvPlus)));
    put(3, s + 2, QStringLiteral("PV-: ") + StatText(Capped(st.pvMinus)));
    if (st.oddsRatio > 0) {
        put(4, s + 1, QStringLiteral("Odds: ") + StatText(st.oddsRatio));
        put(4, s + 2, QStringLiteral(" int.: ") + StatText(st.oddsRatioLow) + QLatin1Char('-') +
                          StatText(st.oddsRatioHigh));
    }
    put(5, s + 1, QStringLiteral("Pretest ") + StatText(st.pretestOdds));
    put(5, s + 2, QStringLiteral("Posttest: ") + StatText(st.posttestOdds));
}

void Restrict(TSelection &selection, int noxState)
{
    // Only the status field changes; the copy keeps every other setting of the snapshot.
    selection.setting.fNoxState = noxState;
}

// The common filter with the status condition, without the code and the
// encounter-type conditions.
QString CrossFilter(const TSelection &selection)
{
    return SubjectFilter(selection, QString(), TTermKind::CodeColumn, 1, 0);
}

QString LineStatement(const TSelection &selection, const QString &list)
{
    return EpisodeQuery(selection, list, CrossFilter(selection), false);
}

QString SumIf(const QString &condition, const char *alias)
{
    // For example, SumIf("d.epdia='X'", "S1") gives "sum(if(d.epdia='X',1,0)) as S1", the number
    // of rows meeting the condition.
    return QStringLiteral("sum(if(") + condition + QStringLiteral(",1,0)) as ") + QLatin1String(alias);
}

void ReadCells(const QString &statement, const QVector<QPair<const char *, int>> &cells, TFreqInt &rij)
{
    TTopQuery query;
    query.SetSql(statement);
    query.Open();
    // Only the first result row is read; with no row, every listed cell keeps its previous value,
    // which is zero for a freshly made array.
    if (query.Next())
        for (const auto &cell : cells)
            rij[cell.second] = qint32(query.AsInteger(QLatin1String(cell.first)));
    query.Close();
}

}  // namespace

TDiagnosticStatistics DiagnosticStatistics(double a, double b, double c, double d)
{
    TDiagnosticStatistics st;
    // Every cell must be positive: a zero would divide by zero in the ratios or take the log of
    // zero in the intervals.
    if (!(a > 0 && b > 0 && c > 0 && d > 0))
        return st;
    st.valid = true;
    // Example a=30, b=70, c=70, d=830 (n=1000): sens 0.30, specificity 0.922, LR+
    // 30·900/(100·70)=3.86, odds ratio 24900/4900=5.08, LR− 0.70/0.922=0.76, PV+ 0.30, PV− 0.922,
    // pretest odds 0.1/0.9=0.111, posttest 0.43.
    const double n = a + b + c + d;
    st.sens = a / (a + c);
    st.specificity = d / (b + d);
    const double p = (a + c) / n;
    st.lrPlus = a * (b + d) / ((a + c) * b);
    Interval(st.lrPlus, std::sqrt(1 / a - 1 / (a + c) + 1 / b - 1 / (b + d)), st.lrPlusLow, st.lrPlusHigh);
    st.oddsRatio = a * d / (b * c);
    Interval(st.oddsRatio, std::sqrt(1 / a + 1 / b + 1 / c + 1 / d), st.oddsRatioLow, st.oddsRatioHigh);
    st.lrMinus = (1 - st.sens) / st.specificity;
    Interval(st.lrMinus, std::sqrt(1 / d - 1 / (a + c) + 1 / c - 1 / (b + d)), st.lrMinusLow, st.lrMinusHigh);
    st.pvPlus = a / (a + b);
    st.pvMinus = d / (c + d);
    st.pretestOdds = p / (1 - p);
    // This equals pretest odds times LR+, since sens / (1 − specificity) is LR+.
    st.posttestOdds = st.pretestOdds * st.sens / (1 - st.specificity);
    return st;
}

QString StatText(double value)
{
    return QString::number(value, 'f', 2);
}

TResultTable TCrossTabResult::Table(const TViewOptions &) const
{
    const TCrossTabLayout layout(*this);
    TResultTable table;
    table.SetSize({QString(), QString(), QStringLiteral("Row %"), QString(), QStringLiteral("Row %"), QString()},
                  layout.rows - 1, false);
    table.decimals = {0, 0, 1, 0, 1, 0};
    table.rightAligned = {false, true, true, true, true, true};
    auto T = [this](int i) { return double(telRij.value(i)); };
    for (const TBlock &b : layout.blocks) {
        const int r = b.header - 1;  // body row of the block's header
        table.At(1, r) = TTableCell::Txt(b.column1);
        table.At(3, r) = TTableCell::Txt(b.column2);
        table.At(5, r) = TTableCell::Txt(QStringLiteral("Total"));
        table.At(0, r + 1) = TTableCell::Txt(b.row1);
        table.At(0, r + 2) = TTableCell::Txt(b.row2);
        table.At(0, r + 3) = TTableCell::Txt(QStringLiteral("Total"));
        // With telRij[0]=1000, x=100, y=30 and z=70: row 1 is 30 and 70, row 2 is 70 and
        // 1000−100−70=830, and the totals row is 100 and 900.
        const double counts[3][2] = {{T(b.y), T(b.z)},
                                     {T(b.x) - T(b.y), T(0) - T(b.x) - T(b.z)},
                                     {T(b.x), T(0) - T(b.x)}};
        for (int k = 0; k < 3; ++k) {
            const double total = counts[k][0] + counts[k][1];
            table.At(1, r + 1 + k) = TTableCell::Num(counts[k][0]);
            table.At(3, r + 1 + k) = TTableCell::Num(counts[k][1]);
            table.At(5, r + 1 + k) = TTableCell::Num(total);
            // Row percentages are skipped for an empty row to avoid dividing by zero; e.g. 30 of
            // 100 gives 30.0.
            if (total > 0) {
                table.At(2, r + 1 + k) = TTableCell::Num(counts[k][0] * 100.0 / total);
                table.At(4, r + 1 + k) = TTableCell::Num(counts[k][1] * 100.0 / total);
            }
        }
        // The base is the block's header plus 3, the totals row, so the statistics land on the two
        // grid rows right after it.
        WriteStatistics(table, b.header + 3, counts[0][0], counts[0][1], counts[1][0], counts[1][1]);
    }
    return table;
}

QStringList StartRfeStatements(const TSelection &snapshot, bool withHistory)
{
    TSelection selection = snapshot;
    Restrict(selection, 1);
    const QStringList &codes = selection.setting.fIcpcList;
    const QString a = SqlQuoted(codes.value(0));
    const bool two = codes.size() >= 2;
    const QString b = two ? SqlQuoted(codes.at(1)) : a;
    // The prefix picks the table alias that supplies the RFE code: ito. with history, itr.
    // without.
    const QString prefix = withHistory ? QStringLiteral("ito.") : QStringLiteral("itr.");
    // x(a) followed by "=" and b reads "<prefix>code=a and d.epdia=b": the RFE is a and the
    // episode is b.
    auto x = [&prefix](const QString &code) -> QString { return prefix + QStringLiteral("code=") + code + QStringLiteral(" and d.epdia"); };
    QString first = QStringLiteral("count(*) as S0,");
    QString second;
    if (!two) {
        first += SumIf(QStringLiteral("d.epdia=") + a, "S1");
        second = SumIf(x(a) + QLatin1Char('=') + a, "S2") + QLatin1Char(',') + SumIf(x(a) + QStringLiteral("<>") + a, "S3");
    } else {
        // S4 counts episodes of the first code and S1 those of the second, feeding the second and
        // first layout blocks.
        first += SumIf(QStringLiteral("d.epdia=") + a, "S4") + QLatin1Char(',') + SumIf(QStringLiteral("d.epdia=") + b, "S1");
        second = SumIf(x(a) + QLatin1Char('=') + b, "S2") + QLatin1Char(',') + SumIf(x(a) + QStringLiteral("<>") + b, "S3") +
                 QLatin1Char(',') + SumIf(x(b) + QLatin1Char('=') + a, "S5") + QLatin1Char(',') +
                 SumIf(x(b) + QStringLiteral("<>") + a, "S6");
    }
    // The first statement counts all rows (S0) and rows per episode code; the second counts rows
    // per RFE and episode code.
    return {LineStatement(selection, first), LineStatement(selection, second)};
}

QString EpisodePairStatement(const TSelection &snapshot, bool aToB)
{
    TSelection selection = snapshot;
    Restrict(selection, 3);
    const QStringList &codes = selection.setting.fIcpcList;
    const QString epi1 = SqlQuoted(aToB ? codes.value(1) : codes.value(0));
    const QString epi2 = SqlQuoted(aToB ? codes.value(0) : codes.value(1));
    // The inner statement gives one row per patient with four counts: rows of epi1 and of epi2,
    // each with and without the d.nox=1 condition.
    const QString perPatient =
        LineStatement(selection, QStringLiteral("c.PatId,sum(if(d.epdia=") + epi1 + QStringLiteral(" and d.nox=1,1,0)) as Epi1N") +
                                     QStringLiteral(",sum(if(d.epdia=") + epi1 + QStringLiteral(",1,0)) as Epi1") +
                                     QStringLiteral(",sum(if(d.epdia=") + epi2 + QStringLiteral(" and d.nox=1,1,0)) as Epi2N") +
                                     QStringLiteral(",sum(if(d.epdia=") + epi2 + QStringLiteral(",1,0)) as Epi2"));
    // The outer sums turn the per-patient counts into numbers of patients, e.g. S2 counts patients
    // having both an epi1 and an epi2 row with d.nox=1; S4 and S10 are not produced here.
    return QStringLiteral(
               "select sum(if(hp.epi2N>0,1,0)) as S1,sum(if(hp.epi1N>0 And hp.epi2n>0,1,0)) as S2,"
               "sum(if(hp.epi1n>0 And hp.epi2n=0,1,0)) as S3,sum(if(hp.epi1>0 And hp.epi2n>0,1,0)) as S5,"
               "sum(if(hp.epi1>0 And hp.epi2n=0,1,0)) as S6,sum(if(hp.epi2>0,1,0)) as S7,"
               "sum(if(hp.epi1N>0 And hp.epi2>0,1,0)) as S8,sum(if(hp.epi1N>0 And hp.epi2=0,1,0)) as S9,"
               "sum(if(hp.epi1>0 And hp.epi2>0,1,0)) as S11,sum(if(hp.epi1>0  And hp.epi2=0,1,0)) as S12 from (") +
           perPatient + QStringLiteral(" group by 1) hp");
}

std::unique_ptr<TCrossTabResult> RunStartRfeCrossTab(const TSelection &snapshot, bool withHistory)
{
    QElapsedTimer timer;
    timer.start();
    auto result = std::make_unique<TCrossTabResult>();
    result->selection = snapshot;
    Restrict(result->selection, 1);
    result->codes = snapshot.setting.fIcpcList;
    result->soort = withHistory ? ckStartRfHi : ckStartRfe;
    const bool two = result->codes.size() >= 2;
    // Seven entries for two codes and four for one: exactly the indices the ReadCells calls below
    // fill.
    result->telRij = TFreqInt(two ? 7 : 4, 0);
    result->statements = StartRfeStatements(snapshot, withHistory);
    if (two) {
        // The index each alias goes to equals the number in its name; with two codes, S4 comes
        // from the first statement and S5 and S6 from the second.
        ReadCells(result->statements.at(0), {{"S0", 0}, {"S1", 1}, {"S4", 4}}, result->telRij);
        ReadCells(result->statements.at(1), {{"S2", 2}, {"S3", 3}, {"S5", 5}, {"S6", 6}}, result->telRij);
    } else {
        ReadCells(result->statements.at(0), {{"S0", 0}, {"S1", 1}}, result->telRij);
        ReadCells(result->statements.at(1), {{"S2", 2}, {"S3", 3}}, result->telRij);
    }
    result->caption = QStringLiteral("Crosstab of new episode with start-RFE") +
                      (withHistory ? QStringLiteral("/history ") : QStringLiteral(" ")) +
                      SelectieTekst(result->selection, 0, false);
    result->doneText = QStringLiteral("Time elapsed: ") + ElapsedMinSec(timer.elapsed());
    return result;
}

std::unique_ptr<TCrossTabResult> RunEpisodePairCrossTab(const TSelection &snapshot, bool aToB)
{
    QElapsedTimer timer;
    timer.start();
    auto result = std::make_unique<TCrossTabResult>();
    result->selection = snapshot;
    Restrict(result->selection, 3);
    result->codes = snapshot.setting.fIcpcList;
    result->soort = aToB ? ckPairAToB : ckPairBToA;
    // Indices 0 to 12; entries 4 and 10 are filled by copying, not from SQL.
    result->telRij = TFreqInt(13, 0);

    // The tables count patients: the population is its number of patients,
    // never its patient-years.
    TelPatSexAgeNr(result->selection);
    // Only the first row of the sex-age table is summed; an empty table leaves the population at
    // 0.
    const TRijSexAge &bySlot = result->selection.frame.SexAgeNr();
    double population = 0;
    if (!bySlot.isEmpty())
        for (double cell : bySlot.first())
            population += cell;
    // Rounded half to even, e.g. 1234.5 becomes 1234; every block derives its other-patients cells
    // from this total.
    result->telRij[0] = qint32(RoundHalfEven(population));

    const QString statement = EpisodePairStatement(snapshot, aToB);
    result->statements << statement
                       << SexAgeNrStatement(result->selection, result->selection.frame.DenominatorMode());
    ReadCells(statement,
              {{"S1", 1}, {"S2", 2}, {"S3", 3}, {"S5", 5}, {"S6", 6}, {"S7", 7}, {"S8", 8}, {"S9", 9}, {"S11", 11},
               {"S12", 12}},
              result->telRij);
    // Blocks 2 and 4 share their column totals (patients with a new or any epi2) with blocks 1 and
    // 3, so S1 and S7 are copied.
    result->telRij[4] = result->telRij[1];
    result->telRij[10] = result->telRij[7];
    result->caption = QStringLiteral("Comorbidity of episodes ") + SelectieTekst(result->selection, 0, false);
    result->doneText = QStringLiteral("Time elapsed: ") + ElapsedMinSec(timer.elapsed());
    return result;
}
