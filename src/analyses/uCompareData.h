#pragma once

// The dataframes side by side: their time frame, ICPC version, period and
// practices, and the live number of patients, patient-years, encounters,
// diagnoses, prescriptions and measurements in each dataframe's tables.
// Every count is a statement of its own: a table that is missing, empty or
// unreadable leaves only its own cell empty.
//
// The comparison never touches the session: the practice lists it shows are
// built into lists of its own, so the loaded dataframe, its practice list and
// the selected tranches stay as they were.

#include "analyses/uAnalysisResult.h"

#include <array>
#include <functional>
#include <memory>

// The dataframe codes in the order of the table's columns 1 to 11.
QString CompareDataframeCodes();

// The counted rows of the table.
enum TCompareCount {
    ccPatients,
    ccPatientYears,
    ccEncounters,
    ccDiagnoses,
    ccMedication,
    ccMeasurements,
    ccCountKinds
};

// The statement of a count in a dataframe, e.g. "select count(*) from
// patient1".
QString CompareCountStatement(TCompareCount count, QChar dataframe);

// The text a practice list entry is shown with: up to its first "(", without
// the blanks before it.
QString ComparePracticeLabel(const QString &entry);

// The table's rows, counted from 0 below the header row of dataframe names.
enum TCompareRow {
    crTimeframe,
    crIcpc,
    crPeriod,
    crPatients,
    crPatientYears,
    crEncounters,
    crDiagnoses,
    crMedication,
    crMeasurements,
    crSince,
    crPractices,  // the first of the practice rows
    crRowCount = crPractices + 7
};

// The note of the "since" row under a positive measurement count.
inline QString MeasurementsSinceNote()
{
    return QStringLiteral(" from 1-1-2001");
}

// The counts of one dataframe; a count that is 0 or less, or that failed,
// is shown as an empty cell.
struct TDataframeCounts {
    QChar dataframe;
    std::array<qint64, ccCountKinds> counts{};
    std::array<bool, ccCountKinds> failed{};
    QStringList failures;  // "select ...: the server's message"
};

class TCompareResult : public TAnalysisResult {
public:
    QVector<TDataframeCounts> frames;  // in column order

    // Column 0 the row titles, one column per dataframe; the header row holds
    // the dataframe names. Counts are whole numbers shown with thousands
    // separators (decimals 0).
    TResultTable Table(const TViewOptions &view) const override;
    // The failures of every count, in the order they ran.
    QStringList Failures() const;
};

// Whether a cell of the table (table row from 0, below the header) is shown
// right-aligned: the counts and the "since" note of the dataframe columns.
bool CompareCellRightAligned(int col, int row);

// Runs one count statement and returns its integer; throws ETallionError
// when the statement fails.
using TCountQuery = std::function<qint64(const QString &sql)>;

// Counts every dataframe through the query, each count guarded on its own.
// Throws EDatabaseError only when no count could be made at all (no
// connection), since a table of empty cells would answer nothing.
TCompareResult CompareDataframes(const TSelection &selection, const TCountQuery &query);
// The same through the data module, as the command runs it.
std::unique_ptr<TAnalysisResult> RunCompareData(const TSelection &selection);
