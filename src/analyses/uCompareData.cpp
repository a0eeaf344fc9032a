/*
 * Builds the dataframe comparison table. A fixed list of eleven dataframes gives each column its
 * name, time frame, ICPC version and period, and the practice rows come from built-in lists or
 * from lists filled per dataframe code. CompareDataframes runs six count statements for each
 * dataframe code through a supplied query function and keeps each count's success or failure
 * apart. TCompareResult::Table later places those counts under the texts. RunCompareData supplies
 * the query through the data module and stops calling the server once a failure has left it
 * disconnected.
 */
#include "uCompareData.h"

#include "data/Datamod.h"
#include "state/uErrors.h"
#include "state/uStrUtils.h"

#include <QElapsedTimer>

#include <exception>
#include <iterator>

namespace {

// What the table says of a dataframe besides its counts.
struct TFrameTexts {
    // The letter the table names end with, e.g. '4' gives patient4 and contact4; it is also the
    // key that matches counted frames to their column.
    char code;
    const char *name;
    const char *timeframe;
    const char *icpc;
    const char *period;
};

// The eleven entries in column order; CompareDataframeCodes and Table both walk this array, so its
// order is the order of columns 1 to 11.
const std::array<TFrameTexts, 11> &FrameTexts()
{
    static const std::array<TFrameTexts, 11> texts = {{
        {'t', "Velmora T", "1-year", "pre-version", "1985,..,2002"},
        {'1', "Velmora 1", "1-year", "1", "1995,..,2014"},
        {'4', "Velmora 4", "4-year", "1", "1997-2000"},
        {'6', "Velmora 6", "6-year", "1", "1997-2002"},
        {'9', "Velmora 11", "11-year", "1", "1995-2005"},
        {'m', "Malta 1", "1-year", "2", "2001,..,2013"},
        {'n', "Malta 5", "5-year", "2", "2001-2005"},
        {'o', "Malta 4", "4-year", "2", "2002-2005"},
        {'s', "Serbia", "1-year", "2", "2004"},
        {'j', "Japan", "1-year", "1", "1996,..,1998"},
        {'p', "Poland", "1-year", "1", "1997,..,2003"},
    }};
    return texts;
}

// The practices of the one-year frames, which the dataframe's own list
// (years) does not name.
const QStringList &VelmoraOneYearPractices()
{
    // Built once on first use and shared by every call; these are the rows shown for frame '1',
    // and its seven entries fill the seven practice rows.
    static const QStringList labels = {
        QStringLiteral("Huisartsenpraktijk Het Anker"), QStringLiteral("Gezondheidscentrum Nieuwland"),
        QStringLiteral("Praktijk Dr. Bosman"),          QStringLiteral("Groepspraktijk De Brink"),
        QStringLiteral("Huisartsen Westerkwartier"),    QStringLiteral("Praktijk Van der Veen"),
        QStringLiteral("Huisartsenpraktijk Kloosterveld")};
    return labels;
}

const QStringList &MaltaOneYearPractices()
{
    static const QStringList labels = {
        QStringLiteral("Birkirkara Family Clinic"), QStringLiteral("Dr. Borg's Practice"),
        QStringLiteral("Zejtun Health Centre Practice"), QStringLiteral("Sliema Group Practice")};
    return labels;
}

QStringList PracticeListOf(char code)
{
    // Fills a local list rather than any shared one.
    QStringList list;
    FillPracticeList(QLatin1Char(code), list);
    return list;
}

// The practice rows of a dataframe column, top down.
QStringList PracticeRows(char code)
{
    // Codes not listed here, 's' and 'p' among the eleven, get no practice rows.
    switch (code) {
    case 't':
        return {QStringLiteral("all Velmora practices")};
    case '1':
        return VelmoraOneYearPractices();
    case '4':
    case '9':
    case 'n':
    case 'o':
        return PracticeListOf(code);
    case '6': {
        // The third practice of the six-year frame sent no data.
        QStringList list = PracticeListOf('4');
        if (list.size() > 2)
            list.removeAt(2);
        return list;
    }
    case 'm':
        return MaltaOneYearPractices();
    case 'j':
        return {QStringLiteral("5 practices")};
    default:
        return {};
    }
}

bool IsMaltese(QChar code)
{
    // The three codes whose columns never get the "since" note.
    return code == QLatin1Char('m') || code == QLatin1Char('n') || code == QLatin1Char('o');
}

const char *CountRowTitle(int row)
{
    // Indexed by TCompareRow, so titles 0 to 8 match crTimeframe to crMeasurements; any other row,
    // such as crSince, gets an empty title.
    static const char *const titles[] = {"Timeframe",  "ICPC",      "Period",     "Patients",    "Patientyears",
                                         "Encounters", "Diagnoses", "Medication", "Measurements"};
    return row >= 0 && row < int(std::size(titles)) ? titles[row] : "";
}

}  // namespace

QString CompareDataframeCodes()
{
    // For the eleven frames this yields "t1469mnosjp", one character per column.
    QString codes;
    for (const TFrameTexts &frame : FrameTexts())
        codes += QLatin1Char(frame.code);
    return codes;
}

QString CompareCountStatement(TCompareCount count, QChar dataframe)
{
    switch (count) {
    case ccPatients:
        // The dataframe code is appended to the table name: ccEncounters with code 'n' gives
        // "select count(*) from contactn".
        return QStringLiteral("select count(*) from patient") + dataframe;
    case ccPatientYears:
        // Days from MomIn to MomOut summed over all patients, divided by 365.25 and rounded, e.g.
        // 730.5 days in total gives 2.
        return QStringLiteral("Select round(sum(DATEDIFF(MomOut,MomIn))/365.25) From patient") + dataframe;
    case ccEncounters:
        return QStringLiteral("select count(*) from contact") + dataframe;
    case ccDiagnoses:
        return QStringLiteral("select count(*) from diaregel") + dataframe;
    case ccMedication:
        return QStringLiteral("select count(*) from medicat") + dataframe;
    case ccMeasurements:
        return QStringLiteral("select count(*) from labtable") + dataframe;
    default:
        return QString();
    }
}

QString ComparePracticeLabel(const QString &entry)
{
    // For example "Practice A   (12)" gives "Practice A": the text before the first bracket, with
    // trailing blanks removed; an entry without a bracket loses only its trailing blanks.
    const int bracket = entry.indexOf(QLatin1Char('('));
    QString label = bracket < 0 ? entry : entry.left(bracket);
    while (!label.isEmpty() && label.back().isSpace())
        label.chop(1);
    return label;
}

bool CompareCellRightAligned(int col, int row)
{
    // Rows 3 to 9, crPatients through crSince, in every column except the titles column 0.
    return col >= 1 && row >= crPatients && row <= crSince;
}

TResultTable TCompareResult::Table(const TViewOptions &) const
{
    const auto &texts = FrameTexts();
    QStringList header{QString()};
    for (const TFrameTexts &frame : texts)
        header << QString::fromLatin1(frame.name);
    TResultTable table;
    table.SetSize(header, crRowCount, false);
    // Column-wide right alignment is switched off for all columns, the count columns included.
    for (int col = 0; col < table.ColumnCount(); ++col)
        table.rightAligned[col] = false;

    for (int row = crTimeframe; row <= crMeasurements; ++row)
        table.At(0, row) = TTableCell::Txt(QString::fromLatin1(CountRowTitle(row)));
    table.At(0, crSince) = TTableCell::Txt(PadLeftTo(QStringLiteral("since"), 10, QLatin1Char(' ')));
    table.At(0, crPractices) = TTableCell::Txt(QStringLiteral("Practices"));

    for (int i = 0; i < int(texts.size()); ++i) {
        const TFrameTexts &frame = texts.at(i);
        const int col = i + 1;
        table.At(col, crTimeframe) = TTableCell::Txt(QString::fromLatin1(frame.timeframe));
        table.At(col, crIcpc) = TTableCell::Txt(QString::fromLatin1(frame.icpc));
        table.At(col, crPeriod) = TTableCell::Txt(QString::fromLatin1(frame.period));
        const QStringList practices = PracticeRows(frame.code);
        // Only seven practice rows exist (crPractices to crRowCount - 1); entries past the seventh
        // are not shown.
        for (int p = 0; p < practices.size() && crPractices + p < crRowCount; ++p)
            table.At(col, crPractices + p) = TTableCell::Txt(ComparePracticeLabel(practices.at(p)));

        const QChar code = QLatin1Char(frame.code);
        // Counted frames are matched to the column by code, so a frame missing from frames leaves
        // its counts and note blank.
        for (const TDataframeCounts &counts : frames) {
            if (counts.dataframe != code)
                continue;
            // Count kind c lands on row crPatients + c, e.g. ccDiagnoses (3) on crDiagnoses (6);
            // failed or non-positive counts leave the cell empty.
            for (int c = 0; c < ccCountKinds; ++c)
                if (!counts.failed[c] && counts.counts[c] > 0)
                    table.At(col, crPatients + c) = TTableCell::Num(double(counts.counts[c]));
            if (!IsMaltese(code) && !counts.failed[ccMeasurements] && counts.counts[ccMeasurements] > 0)
                table.At(col, crSince) = TTableCell::Txt(MeasurementsSinceNote());
        }
    }
    return table;
}

QStringList TCompareResult::Failures() const
{
    QStringList failures;
    // Collected frame by frame in column order, and within a frame in count-kind order.
    for (const TDataframeCounts &counts : frames)
        failures << counts.failures;
    return failures;
}

TCompareResult CompareDataframes(const TSelection &selection, const TCountQuery &query)
{
    TCompareResult result;
    result.selection = selection;
    result.caption = QStringLiteral("Compare datafiles");
    bool anyCounted = false;
    QString firstFailure;
    for (const QChar code : CompareDataframeCodes()) {
        TDataframeCounts counts;
        counts.dataframe = code;
        // Eleven frames times six kinds gives 66 statements, all recorded in statements in run
        // order, whether they succeed or fail.
        for (int c = 0; c < ccCountKinds; ++c) {
            const QString sql = CompareCountStatement(TCompareCount(c), code);
            result.statements << sql;
            try {
                counts.counts[c] = query(sql);
                // One success anywhere is enough to return a table; failed cells simply stay
                // empty.
                anyCounted = true;
            } catch (const std::exception &error) {
                // Messages of ETallionError come from Message(); any other exception falls back to
                // what(), decoded in the local 8-bit encoding.
                const auto *tallion = dynamic_cast<const ETallionError *>(&error);
                const QString message = tallion ? tallion->Message() : QString::fromLocal8Bit(error.what());
                counts.failed[c] = true;
                counts.failures << sql + QStringLiteral(": ") + message;
                // Only the first message is kept, for the exception raised when nothing counted.
                if (firstFailure.isEmpty())
                    firstFailure = message;
            }
        }
        result.frames << counts;
    }
    if (!anyCounted)
        throw EDatabaseError(QStringLiteral("No dataframe could be counted: ") + firstFailure);
    return result;
}

std::unique_ptr<TAnalysisResult> RunCompareData(const TSelection &selection)
{
    QElapsedTimer timer;
    timer.start();
    // A server that cannot be reached fails every count after the first, each
    // after the connection time-out: once the connection cannot be opened,
    // the remaining counts fail at once with the same message.
    QString connectionFailure;
    // The message is captured by reference, so a failure stored by one call is seen by every later
    // call of the same query.
    const TCountQuery query = [&connectionFailure](const QString &sql) -> qint64 {
        // The count fails without touching the data module.
        if (!connectionFailure.isEmpty())
            throw EDatabaseError(connectionFailure);
        try {
            return Dm().SqN(sql);
        } catch (const EDatabaseError &error) {
            // A failure while still connected counts as an error of this statement only, so it
            // does not stop the remaining counts.
            if (!Dm().IsConnected())
                connectionFailure = error.Message();
            // Rethrown unchanged so that CompareDataframes records it against this count.
            throw;
        }
    };
    auto result = std::make_unique<TCompareResult>(CompareDataframes(selection, query));
    result->doneText = QStringLiteral("Time elapsed: ") + ElapsedMinSec(timer.elapsed());
    return result;
}
