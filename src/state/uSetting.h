#pragma once

// Session state shared by every part of the program: what the user selected
// (TSetting), what the loaded dataframe is (TPractice), the settings key, the
// record and array types of the analyses and the two age-group schemes.

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>

class QSettings;

// ---------------------------------------------------------------------------
// Record and array types

struct TFreq {
    QString Code;
    qint32 Aantal = 0;
};
using TRijFreq = QVector<TFreq>;

struct TFreqAge {
    QString Code;
    QVector<qint32> Aantal;
};
using TRijFreqAge = QVector<TFreqAge>;

struct TFreqEpiGpk {
    qint32 EpId = 0;
    QString GpkNr;
    qint32 Aantal = 0;
};
using TRijFreqEpiGpk = QVector<TFreqEpiGpk>;

using TFreqInt = QVector<qint32>;
using TFreqReal = QVector<double>;

// One value per sex-age cell: 36 cells (18 bands x 2 sexes) or 14 cells
// (7 groups x 2 sexes), men first.
using TSexAge = QVector<double>;
using TRijSexAge = QVector<TSexAge>;

struct TCodeNoxDate {
    QString Code;
    QChar Nox;
    QDateTime Datum;
};

// ---------------------------------------------------------------------------
// Age-group schemes

constexpr int kBands = 18;       // five-year bands, 85+ in band 17
constexpr int kBroadGroups = 7;  // broad groups
constexpr qint64 kAllAgeBands = (1 << kBands) - 1;  // 262143

extern const std::array<const char *, kBands> AgeBandLabels18;
extern const std::array<const char *, kBroadGroups> AgeBandLabels7;
extern const std::array<int, kBands> AgeGroupMap;

// The labels of the scheme in use (18 or 7 groups).
QStringList AgeGroupLabels(int ageGroups);

// ---------------------------------------------------------------------------
// Selection state

class TSetting {
public:
    QString fProgPad;
    QString fLogFile;
    QStringList fIcpcList;
    QStringList fMedList;
    int fCodeType = 0;
    int fNoxState = 7;
    int fCtDiaState = 3;
    int fCtEpState = 3;
    int fSexState = 3;
    qint64 fAgeState = kAllAgeBands;
    qint64 fTranchState = 0;
    int fEncState = 31;
    int fVzkState = 3;
    int fAgeGroups = kBands;
    int fComorbPeriod = 0;
    int fComorbVoorNa = 2;
    QDate fDateFrom;
    QDate fDateUntil;
    bool fBasePopState = false;
    bool fComorbPerPat = false;

    // Mirrors of the main window that the statement builders and analyses
    // read; the window keeps them up to date, so no builder touches a widget.
    QString fPaneDia = QStringLiteral("NXO");  // StatusPaneDia
    QString fPaneEnc;                          // StatusPaneEnc
    QString fPanePat;                          // StatusPanePat
    QString fPaneTranch;                       // StatusPaneTranch
    bool fTestAbnormal = false;                // "Abnormal test-results" checked
    int fSexAgeType = 0;  // 0 per 1000 patient-years, 1 per 1000 patients, 2 comparing years
    int fTop40Type = 0;   // 0 normal, 1 per age group, 2 per practice

    bool perPatientYears() const { return fSexAgeType == 0; }
    bool comparingYears() const { return fSexAgeType == 2; }
};

// ---------------------------------------------------------------------------
// Dataframe state

TRijSexAge EmptySexAgeRows();

class TPractice {
public:
    QChar FRegType = QLatin1Char('1');
    QString FIcpcType = QStringLiteral("1");
    QStringList fPrakList;
    QDate fDateMin;
    QDate fDateMax;
    int fNumberOfYear = 1;
    int fTranchUnit = 1000000;
    bool fMedicatie = false;
    bool fMeetwaarden = false;
    bool fComparePractices = false;

    const TRijSexAge &SexAgeNr() const { return fSexAgeNr; }
    const TRijSexAge &PatSexAgeNr() const { return fPatSexAgeNr; }
    void SetSexAgeNr(const TRijSexAge &rows) { fSexAgeNr = rows; }
    void SetPatSexAgeNr(const TRijSexAge &rows) { fPatSexAgeNr = rows; }
    // The mode the cached denominators were made in (0 whole period, 2 per
    // year, 4 per practice), -1 when they are empty.
    int DenominatorMode() const { return fDenominatorMode; }
    void SetDenominatorMode(int mode) { fDenominatorMode = mode; }
    // Both denominator caches back to their empty state.
    void EmptyDenominators();

    // Table name of the loaded dataframe: base + code letter ("patient1").
    QString Table(const QString &base) const { return base + FRegType; }
    QString IcpcTable() const { return QStringLiteral("icpc") + FIcpcType; }

private:
    TRijSexAge fSexAgeNr = EmptySexAgeRows();
    TRijSexAge fPatSexAgeNr = EmptySexAgeRows();
    int fDenominatorMode = -1;
};

// ---------------------------------------------------------------------------
// Dataframe catalogue

struct TDataframeInfo {
    QChar code;
    const char *caption;      // File menu caption
    const char *icpcType;     // "1", "2" or "t"
    bool medicatie;
    bool meetwaarden;
    bool comparePractices;    // tranches are practices
    int numberOfYear;
    QDate dateMin;
    QDate dateMax;
    int tranchUnit;
};

// The eleven dataframes in File menu order.
const QVector<TDataframeInfo> &DataframeCatalogue();
// The catalogue entry of a code letter, or nullptr for an unknown code.
const TDataframeInfo *FindDataframe(QChar code);
// The code shown in the main window caption: "10" for 9, "0" for t, else the
// letter in upper case.
QString DataframeDisplayCode(QChar code);

// ---------------------------------------------------------------------------
// Global objects

void CreateSessionState();
void FreeSessionState();
bool SessionStateExists();
TSetting &Setting();
TPractice &Practice();
QSettings &Registry();

// ---------------------------------------------------------------------------
// Helpers over the state

// The 36 cells reduced to the scheme in use: as they are for 18 groups, the
// 14 cells of the broad groups for 7.
TSexAge ConvertSexAge(const TSexAge &cells, int ageGroups);
TRijSexAge ConvertSexAgeRows(const TRijSexAge &rows, int ageGroups);
int IndexOfCode(const QString &code, const TRijFreq &rij);
int IndexOfCode(const QString &code, const TRijFreqAge &rij);
void FillPracticeList(QChar code, QStringList &list);
// The tranche of a patient id: id div block size, minus 1 in dataframe "1"
// (whose ids begin one block up).
int TrancheIndex(qint64 id, int blockSize, QChar regType);
// The codes each in single quotes, separated by ",".
QString QuotedCodeList(const QStringList &codes);
// A text as an SQL string literal, its quotes doubled.
QString SqlQuoted(const QString &text);
// A product number or id as it goes into a statement: a number stays bare,
// anything else becomes a quoted string, so no value can change the statement.
QString SqlNumberOrQuoted(const QString &value);
int RegReadInteger(const QString &name, int defaultValue);
bool RegReadBool(const QString &name, bool defaultValue);
QString RegReadString(const QString &name, const QString &defaultValue);
bool RegValueExists(const QString &name);
void RegWrite(const QString &name, const QVariant &value);

// Loads the dataframe's properties into the dataframe state and sets the
// selection's period and tranche set (the window's own steps live there).
void SetupDataframe(TSetting &setting, TPractice &practice, QChar code);
// The same on the session state.
void SetupDataframe(QChar code);
