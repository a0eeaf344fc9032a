/*
 * Runs one analysis menu command of the main window with no user present and writes its result
 * table as CSV or TSV. RunCli parses the arguments, and Run builds a headless TFrmTopMain, applies
 * the connection options and shows the form. TSelectionApplier then sets the session's selection
 * through settings and menu items, the command runs, and TWindowChoices picks the result window's
 * combo boxes and row count. The grid or chart is then exported. Bad option values throw
 * EOptionError, which ends the run with ceInput; failed commands, and messages collected from the
 * error handler or the window's sink, end it with ceDatabase.
 */
#include "uCli.h"

#include "analyses/uCodeLists.h"
#include "data/Datamod.h"
#include "dialogs/fNoxSelect.h"
#include "dialogs/fSexAgeSelect.h"
#include "main/fTopMain.h"
#include "state/uErrors.h"
#include "state/uSetting.h"
#include "state/uStrUtils.h"
#include "windows/fStandardGrid.h"
#include "windows/fTop40Chart.h"
#include "windows/uGridExport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QFile>
#include <QSpinBox>
#include <QTextStream>

#include <memory>
#include <optional>

namespace {

// A bad value of an option: the message names the option and the value.
class EOptionError : public EInputError {
public:
    using EInputError::EInputError;
};

// Trims and upper-cases the text, so LetterMask accepts letters in either case.
QString Upper(const QString &text)
{
    return text.trimmed().toUpper();
}

// Splits a comma-separated option value into its items with SplitToList.
QStringList SplitList(const QString &text)
{
    QStringList list;
    SplitToList(text, QStringLiteral(","), list, true);
    return list;
}

// Holds the parser together with every option it knows. The options are members because isSet and
// value look them up by the same objects. Options given a value name take a value; the others
// (list, list-code-types, base-population, per-patient, abnormal, show-sql) are flags. The parser
// must have parsed the arguments before any isSet or value call.
struct TOptions {
    QCommandLineParser parser;
    QCommandLineOption list{QStringLiteral("list"), QStringLiteral("Lists every command with its menu and caption.")};
    // Dataframe later checks the letter with FindDataframe, so this help text and that check must
    // list the same letters.
    QCommandLineOption dataframe{{QStringLiteral("d"), QStringLiteral("dataframe")},
                                 QStringLiteral("The dataframe: 1, t, 4, 6, 9, m, n, o, s, j or p (default 1)."),
                                 QStringLiteral("code")};
    QCommandLineOption codes{{QStringLiteral("c"), QStringLiteral("codes")},
                             QStringLiteral("Selected codes, separated by commas."), QStringLiteral("codes")};
    QCommandLineOption codeType{QStringLiteral("code-type"),
                                QStringLiteral("The kind of the codes (see --list-code-types; default icpc)."),
                                QStringLiteral("kind")};
    QCommandLineOption codeTypes{QStringLiteral("list-code-types"), QStringLiteral("Lists the kinds of codes.")};
    QCommandLineOption sex{QStringLiteral("sex"), QStringLiteral("male, female or both (default both)."),
                           QStringLiteral("sex")};
    QCommandLineOption ages{QStringLiteral("ages"),
                            QStringLiteral("Five-year age bands, e.g. 0-14,65+ (default all)."), QStringLiteral("bands")};
    QCommandLineOption tranches{QStringLiteral("tranches"),
                                QStringLiteral("Years or practices (labels or numbers from 1), e.g. 1996,1997."),
                                QStringLiteral("list")};
    QCommandLineOption basePopulation{QStringLiteral("base-population"),
                                      QStringLiteral("Only patients listed for the whole registration period.")};
    QCommandLineOption status{QStringLiteral("status"),
                              QStringLiteral("Episode statuses: letters of N, X, O (default NXO)."),
                              QStringLiteral("letters")};
    QCommandLineOption episodeCertainty{QStringLiteral("episode-certainty"),
                                        QStringLiteral("certain, uncertain or both (default both)."),
                                        QStringLiteral("certainty")};
    QCommandLineOption diagnosisCertainty{QStringLiteral("diagnosis-certainty"),
                                          QStringLiteral("certain, uncertain or both (default both)."),
                                          QStringLiteral("certainty")};
    QCommandLineOption encounters{
        QStringLiteral("encounters"),
        QStringLiteral("Encounter types by initial: O office, H house call, T telephone, R repeat prescription, "
                       "A administrative (default all)."),
        QStringLiteral("letters")};
    QCommandLineOption from{QStringLiteral("from"), QStringLiteral("First day of the period, dd-mm-yyyy."),
                            QStringLiteral("date")};
    QCommandLineOption until{QStringLiteral("until"), QStringLiteral("First day after the period, dd-mm-yyyy."),
                             QStringLiteral("date")};
    QCommandLineOption top{QStringLiteral("top"), QStringLiteral("Top 20 lists: normal, age or practice."),
                           QStringLiteral("mode")};
    QCommandLineOption rates{QStringLiteral("rates"),
                             QStringLiteral("patientyears, patients or years (comparing years)."),
                             QStringLiteral("kind")};
    QCommandLineOption ageGroups{QStringLiteral("age-groups"),
                                 QStringLiteral("5 for five-year bands (default), broad for 7 groups."),
                                 QStringLiteral("scheme")};
    QCommandLineOption comorbidityPeriod{
        QStringLiteral("comorbidity-period"),
        QStringLiteral("Comorbidity window in days, total, or total-all (all codes present)."),
        QStringLiteral("days")};
    QCommandLineOption comorbiditySide{QStringLiteral("comorbidity-side"),
                                       QStringLiteral("both, before or after (default after)."),
                                       QStringLiteral("side")};
    QCommandLineOption perPatient{QStringLiteral("per-patient"),
                                  QStringLiteral("Comorbidity: count each patient once.")};
    QCommandLineOption abnormal{QStringLiteral("abnormal"), QStringLiteral("Only abnormal test results.")};
    QCommandLineOption rows{QStringLiteral("rows"), QStringLiteral("Rows shown: a number or all."),
                            QStringLiteral("rows")};
    QCommandLineOption regroup{QStringLiteral("regroup"),
                               QStringLiteral("The window's regrouping item, by number (from 0) or text."),
                               QStringLiteral("item")};
    QCommandLineOption table{QStringLiteral("table"),
                             QStringLiteral("The window's table type or standard, by number (from 0) or text."),
                             QStringLiteral("item")};
    QCommandLineOption format{QStringLiteral("format"), QStringLiteral("csv (default) or tsv."),
                              QStringLiteral("format")};
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("Writes the table to a file instead of standard output."),
                              QStringLiteral("file")};
    QCommandLineOption showSql{QStringLiteral("show-sql"),
                               QStringLiteral("Writes the caption and the statements run to standard error.")};
    QCommandLineOption host{QStringLiteral("host"), QStringLiteral("Database server."), QStringLiteral("host")};
    QCommandLineOption port{QStringLiteral("port"), QStringLiteral("Database port."), QStringLiteral("port")};
    QCommandLineOption user{QStringLiteral("user"), QStringLiteral("Database user."), QStringLiteral("user")};
    QCommandLineOption database{QStringLiteral("database"), QStringLiteral("Database name."),
                                QStringLiteral("name")};
    QCommandLineOption optionFile{QStringLiteral("option-file"),
                                  QStringLiteral("MySQL option file with the password ([client] section)."),
                                  QStringLiteral("file")};

    // Registers every option member, the help option that RunCli tests by the name help, and the
    // single positional command.
    TOptions()
    {
        parser.setApplicationDescription(
            QStringLiteral("Runs a Tallion menu command, e.g. MiEpiTop, and writes its result table."));
        parser.addHelpOption();
        parser.addOptions({list, codeTypes, dataframe, codes, codeType, sex, ages, tranches, basePopulation, status,
                           episodeCertainty, diagnosisCertainty, encounters, from, until, top, rates, ageGroups,
                           comorbidityPeriod, comorbiditySide, perPatient, abnormal, rows, regroup, table, format,
                           output, showSql, host, port, user, database, optionFile});
        parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The menu item name of the command."));
    }
};

// One choice among named values; the message lists them.
int Choice(const QString &option, const QString &value, const QStringList &names)
{
    // Compares the trimmed value against each name, ignoring case, and returns the index of the
    // first match. For example, "Female" against male, female, both gives 1. Callers that store
    // settings counted from 1 add 1 to the result. A value with no match throws, and the message
    // lists every name.
    for (int i = 0; i < names.size(); ++i)
        if (value.trimmed().compare(names.at(i), Qt::CaseInsensitive) == 0)
            return i;
    throw EOptionError(QStringLiteral("--%1: '%2' is not one of %3").arg(option, value, names.join(QStringLiteral(", "))));
}

// Turns parts such as "0-14" or "65+" into bits of five-year bands, where band k covers ages 5k to
// 5k+4. Example: "0-14,65+" sets bands 0 to 2 (14/5 = 2) and, because "+" runs to 89, bands 13 to
// 17. A start must be a multiple of 5 and at most 85, and an end plus 1 must be a multiple of 5,
// so "3-9" and "0-10" throw.
qint64 AgeMask(const QString &text)
{
    qint64 mask = 0;
    for (const QString &part : SplitList(text)) {
        bool okFrom = false;
        // Starts true because the "+" form has no upper bound to parse.
        bool okTo = true;
        int from = 0;
        int to = 0;
        if (part.endsWith(QLatin1Char('+'))) {
            from = part.chopped(1).toInt(&okFrom);
            to = 89;
        } else {
            const QStringList bounds = part.split(QLatin1Char('-'));
            from = bounds.value(0).toInt(&okFrom);
            // A part without exactly one '-' gets -1 here, so the to < from test rejects it; a
            // bare "5" is refused this way.
            to = bounds.size() == 2 ? bounds.at(1).toInt(&okTo) : -1;
        }
        if (!okFrom || !okTo || from < 0 || from % 5 != 0 || to < from || (to + 1) % 5 != 0 || from > 85)
            throw EOptionError(QStringLiteral("--ages: '%1' is not a range of five-year bands (0-4, 5-14, 85+ ...)").arg(part));
        // Band 17 is the last one. "85-94" passes the checks, but qMin stops it at band 17.
        for (int band = from / 5; band <= qMin(17, to / 5); ++band)
            mask |= qint64(1) << band;
    }
    return mask;
}

// Maps each part to a bit for its tranche in Practice().fPrakList. An exact label wins; otherwise
// a number from 1 to the list size counts as a position from 1. With labels 1996, 1997: "1997" and
// "2" both set bit 1. A part that is both a label and a valid number is always read as the label.
qint64 TrancheMask(const QString &text)
{
    const QStringList &labels = Practice().fPrakList;
    qint64 mask = 0;
    for (const QString &part : SplitList(text)) {
        int index = labels.indexOf(part);
        bool number = false;
        const int position = part.toInt(&number);
        if (index < 0 && number && position >= 1 && position <= labels.size() && !labels.contains(part))
            index = position - 1;
        if (index < 0)
            throw EOptionError(QStringLiteral("--tranches: '%1' is not one of %2 (or their numbers from 1)")
                                   .arg(part, labels.join(QStringLiteral(", "))));
        mask |= qint64(1) << index;
    }
    return mask;
}

// Upper-cases the text, drops commas and sets one bit per letter at its position in letters. With
// "NXO", "n,o" gives bits 0 and 2, so the mask is 5; a repeated letter changes nothing. Any other
// character, inner spaces included, throws. Text with no letters also throws, so the mask is never
// 0.
int LetterMask(const QString &option, const QString &text, const QString &letters)
{
    int mask = 0;
    QString compact = Upper(text);
    compact.remove(QLatin1Char(','));
    for (const QChar letter : compact) {
        const int index = letters.indexOf(letter);
        if (index < 0)
            throw EOptionError(QStringLiteral("--%1: '%2' is not one of the letters %3").arg(option, QString(letter), letters));
        mask |= 1 << index;
    }
    if (mask == 0)
        throw EOptionError(QStringLiteral("--%1 needs at least one letter of %2").arg(option, letters));
    return mask;
}

// Rejects any text ParseDateText cannot turn into a valid date, naming the option in the message.
QDate DateOption(const QString &option, const QString &text)
{
    const QDate date = ParseDateText(text);
    if (!date.isValid())
        throw EOptionError(QStringLiteral("--%1: '%2' is not a date dd-mm-yyyy").arg(option, text));
    return date;
}

// The session's selection as the selection dialogs and menu items leave it.
class TSelectionApplier {
public:
    // Keeps references only; Run uses the applier as a temporary while the options and the window
    // are alive.
    TSelectionApplier(TOptions &options, TFrmTopMain &window) : o(options), w(window) {}

    // The dataframe switch runs first; the later steps read Practice() for tranche labels and date
    // bounds only after it. Options that are not given leave the session's state as it was.
    void Apply()
    {
        const QCommandLineParser &p = o.parser;
        if (p.isSet(o.dataframe))
            Dataframe(p.value(o.dataframe));
        // The Choice index picks the menu item to trigger, as a click would. For example, "--top
        // age" gives 1, which triggers MiSelTopPerAge.
        if (p.isSet(o.top))
            Trigger({"MiSelTopNormal", "MiSelTopPerAge", "MiSelTopPerPrak"},
                    Choice(QStringLiteral("top"), p.value(o.top), {QStringLiteral("normal"), QStringLiteral("age"),
                                                                 QStringLiteral("practice")}));
        if (p.isSet(o.rates))
            Trigger({"MiSelSexagePerPatyear", "MiSelSexagePerPat", "MiSelSexagePerYear"},
                    Choice(QStringLiteral("rates"), p.value(o.rates),
                           {QStringLiteral("patientyears"), QStringLiteral("patients"), QStringLiteral("years")}));
        // "5" checks MiSelAgeGroup5 and "broad" unchecks it.
        if (p.isSet(o.ageGroups)) {
            const bool bands = Choice(QStringLiteral("age-groups"), p.value(o.ageGroups),
                                      {QStringLiteral("5"), QStringLiteral("broad")}) == 0;
            w.Item(QStringLiteral("MiSelAgeGroup5"))->setChecked(bands);
        }
        // This flag can only check the item, never uncheck it.
        if (p.isSet(o.abnormal))
            w.Item(QStringLiteral("MiSelTestAbnormal"))->setChecked(true);
        Population();
        Status();
        Comorbidity();
        // Either option leads to Codes, which defaults the kind to icpc when only --codes is
        // given.
        if (p.isSet(o.codes) || p.isSet(o.codeType))
            Codes();
    }

private:
    // Accepts one letter, case-insensitively, and runs the matching menu command; "m" runs
    // MiFileDataM. A failed switch is thrown as EDatabaseError rather than as an option error.
    void Dataframe(const QString &value)
    {
        const QString code = value.trimmed().toLower();
        if (code.size() != 1 || !FindDataframe(code.at(0)))
            throw EOptionError(QStringLiteral("--dataframe: '%1' is not one of 1, t, 4, 6, 9, m, n, o, s, j, p").arg(value));
        const TCommandOutcome outcome = w.RunCommand(QStringLiteral("MiFileData") + code.toUpper());
        if (outcome.kind == TCommandOutcome::Failed)
            throw EDatabaseError(outcome.message);
    }

    // The index comes from Choice over as many names as there are items, so it always falls inside
    // the list.
    void Trigger(std::initializer_list<const char *> items, int index)
    {
        w.Item(QString::fromLatin1(*(items.begin() + index)))->trigger();
    }

    // Sex is stored counting from 1: male 1, female 2, both 3. The age and tranche masks come from
    // AgeMask and TrancheMask.
    void Population()
    {
        const QCommandLineParser &p = o.parser;
        TSetting &s = Setting();
        bool changed = false;
        if (p.isSet(o.sex)) {
            s.fSexState = Choice(QStringLiteral("sex"), p.value(o.sex),
                                 {QStringLiteral("male"), QStringLiteral("female"), QStringLiteral("both")}) + 1;
            changed = true;
        }
        if (p.isSet(o.ages)) {
            s.fAgeState = AgeMask(p.value(o.ages));
            changed = true;
        }
        if (p.isSet(o.tranches)) {
            s.fTranchState = TrancheMask(p.value(o.tranches));
            changed = true;
        }
        if (p.isSet(o.basePopulation)) {
            s.fBasePopState = true;
            changed = true;
        }
        // The panes are redrawn and the practice's denominators emptied only when one of these
        // options changed the population.
        if (!changed)
            return;
        w.SetPanePat(PopulationPaneText(s.fSexState, s.fAgeState, s.fBasePopState));
        w.SetPaneTranch(TranchePaneText(Practice().fPrakList, s.fTranchState, Practice().fComparePractices));
        Practice().EmptyDenominators();
    }

    // Status letters use bit positions N, X, O and encounter letters O, H, T, R, A; for example,
    // "OH" gives 3. The certainties are stored counting from 1, with certain as 1.
    void Status()
    {
        const QCommandLineParser &p = o.parser;
        TSetting &s = Setting();
        bool changed = false;
        const QStringList certainties = {QStringLiteral("certain"), QStringLiteral("uncertain"), QStringLiteral("both")};
        if (p.isSet(o.status)) {
            s.fNoxState = LetterMask(QStringLiteral("status"), p.value(o.status), QStringLiteral("NXO"));
            changed = true;
        }
        if (p.isSet(o.episodeCertainty)) {
            s.fCtEpState = Choice(QStringLiteral("episode-certainty"), p.value(o.episodeCertainty), certainties) + 1;
            changed = true;
        }
        if (p.isSet(o.diagnosisCertainty)) {
            s.fCtDiaState = Choice(QStringLiteral("diagnosis-certainty"), p.value(o.diagnosisCertainty), certainties) + 1;
            changed = true;
        }
        if (p.isSet(o.encounters)) {
            s.fEncState = LetterMask(QStringLiteral("encounters"), p.value(o.encounters), QStringLiteral("OHTRA"));
            changed = true;
        }
        // A missing bound defaults to the practice's first or last date. The period must lie
        // within those dates and end after it starts. For example, --from alone, set to the
        // practice's last date, gives until <= from and throws.
        if (p.isSet(o.from) || p.isSet(o.until)) {
            const TPractice &practice = Practice();
            const QDate from = p.isSet(o.from) ? DateOption(QStringLiteral("from"), p.value(o.from)) : practice.fDateMin;
            const QDate until =
                p.isSet(o.until) ? DateOption(QStringLiteral("until"), p.value(o.until)) : practice.fDateMax;
            if (from < practice.fDateMin || until > practice.fDateMax || until <= from)
                throw EOptionError(QStringLiteral("--from/--until: the period must lie within %1 and %2, the until date "
                                                  "after the from date")
                                       .arg(DateText(practice.fDateMin), DateText(practice.fDateMax)));
            s.fDateFrom = from;
            s.fDateUntil = until;
            changed = true;
        }
        if (!changed)
            return;
        w.SetPaneDia(StatusPaneText(s.fNoxState, s.fCtEpState, s.fCtDiaState));
        // The encounter pane also gets whether the practice's FRegType is 't'.
        w.SetPaneEnc(EncounterPaneText(s.fEncState, Practice().FRegType == QLatin1Char('t')));
        Practice().EmptyDenominators();
    }

    void Comorbidity()
    {
        const QCommandLineParser &p = o.parser;
        TSetting &s = Setting();
        // "total" is stored as 5000 and "total-all" as 9999; any other value must be a whole
        // number of days, 0 or more. These settings redraw no pane and keep the denominators.
        if (p.isSet(o.comorbidityPeriod)) {
            const QString value = p.value(o.comorbidityPeriod).trimmed().toLower();
            bool number = false;
            const int days = value.toInt(&number);
            if (value == QLatin1String("total"))
                s.fComorbPeriod = 5000;
            else if (value == QLatin1String("total-all"))
                s.fComorbPeriod = 9999;
            else if (number && days >= 0)
                s.fComorbPeriod = days;
            else
                throw EOptionError(QStringLiteral("--comorbidity-period: '%1' is not a number of days, total or total-all")
                                       .arg(value));
        }
        // The side is stored counting from 0: both 0, before 1, after 2.
        if (p.isSet(o.comorbiditySide))
            s.fComorbVoorNa = Choice(QStringLiteral("comorbidity-side"), p.value(o.comorbiditySide),
                                     {QStringLiteral("both"), QStringLiteral("before"), QStringLiteral("after")});
        if (p.isSet(o.perPatient))
            s.fComorbPerPat = true;
    }

    // The kind name goes through CodeTypeFromName, where a negative result means an unknown kind.
    // The codes are then resolved for the current dataframe. A single unknown code fails the whole
    // run, and the message lists every unknown code together.
    void Codes()
    {
        const QCommandLineParser &p = o.parser;
        const QString kindName = p.isSet(o.codeType) ? p.value(o.codeType) : QStringLiteral("icpc");
        const int codeType = CodeTypeFromName(kindName);
        if (codeType < 0)
            throw EOptionError(QStringLiteral("--code-type: '%1' is not a kind of code (see --list-code-types)").arg(kindName));
        const QStringList codes = SplitList(p.value(o.codes));
        if (codes.isEmpty())
            throw EOptionError(QStringLiteral("--codes: no code given"));
        const TCodeSelection selection = ResolveCodeSelection(codeType, codes);
        if (!selection.unknown.isEmpty())
            throw EOptionError(QStringLiteral("--codes: %1 not in the list of %2 of this dataframe")
                                   .arg(selection.unknown.join(QStringLiteral(", ")), kindName));
        w.ApplyCodeSelection(selection);
    }

    TOptions &o;
    TFrmTopMain &w;
};

// The window's own choices, made as a user makes them.
class TWindowChoices {
public:
    // Works on the result window that the command opened, and keeps only references.
    TWindowChoices(TOptions &options, QWidget &window) : o(options), w(window) {}

    // Applies the choices in the order table, regrouping, rows, each one only when its option is
    // given.
    void Apply()
    {
        const QCommandLineParser &p = o.parser;
        if (p.isSet(o.table))
            Choose(QStringLiteral("CbStandard"), QStringLiteral("table"), p.value(o.table));
        if (p.isSet(o.regroup))
            Choose(QStringLiteral("CbType"), QStringLiteral("regroup"), p.value(o.regroup));
        if (p.isSet(o.rows))
            Rows(p.value(o.rows));
    }

private:
    // Finds the combo box by object name; a missing or hidden box means this kind of window lacks
    // the choice. A whole number is taken as an index from 0. Other text is matched first as the
    // full item text, ignoring case, then as a prefix. So "2" selects index 2 even if some item
    // reads "2". An index out of range throws, and the message lists every item as its index and
    // text.
    void Choose(const QString &name, const QString &option, const QString &value)
    {
        auto *combo = w.findChild<QComboBox *>(name);
        if (!combo || !combo->isVisibleTo(&w))
            throw EOptionError(QStringLiteral("--%1: this window has no such choice").arg(option));
        bool number = false;
        int index = value.toInt(&number);
        if (!number)
            index = combo->findText(value.trimmed(), Qt::MatchFixedString);
        if (!number && index < 0)
            index = combo->findText(value.trimmed(), Qt::MatchStartsWith);
        if (index < 0 || index >= combo->count()) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << QStringLiteral("%1 \"%2\"").arg(i).arg(combo->itemText(i));
            throw EOptionError(QStringLiteral("--%1: '%2' is not one of %3").arg(option, value, items.join(QStringLiteral(", "))));
        }
        combo->setCurrentIndex(index);
        // The signal is emitted by hand because setCurrentIndex does not emit activated, and the
        // window reacts to activated as it does to a user's choice.
        emit combo->activated(index);
    }

    // "all" clicks BtAll when it is enabled; a window without that button throws. A number must be
    // 1 or more and is capped at the spin box maximum, so 500 with a maximum of 200 sets 200.
    void Rows(const QString &value)
    {
        if (value.trimmed().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
            auto *all = w.findChild<QAbstractButton *>(QStringLiteral("BtAll"));
            if (!all)
                throw EOptionError(QStringLiteral("--rows: this window shows all its rows"));
            if (all->isEnabled())
                all->click();
            return;
        }
        auto *spin = w.findChild<QSpinBox *>(QStringLiteral("RzSpinNum"));
        bool number = false;
        const int rows = value.toInt(&number);
        if (!spin || !number || rows < 1)
            throw EOptionError(QStringLiteral("--rows: '%1' is not a number of rows or all").arg(value));
        spin->setValue(qMin(rows, spin->maximum()));
    }

    TOptions &o;
    QWidget &w;
};

// The rows of a bar chart: one per point position, one column per series.
QString ChartTable(const TFrmTop40Chart &chart, QChar separator)
{
    // Quotes a field only in CSV, and only when it holds a comma or a quote, doubling inner
    // quotes: a,"b" becomes "a,""b""". Fields in TSV pass through unchanged.
    auto quoted = [separator](const QString &text) -> QString {
        if (separator == QLatin1Char(',') && (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))))
            return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        return text;
    };
    QStringList header{QStringLiteral("Label")};
    for (int s = 0; s < chart.SeriesCount(); ++s)
        header << quoted(chart.Series(s)->Title());
    QStringList lines{header.join(separator)};
    // The first series sets the row count and the labels; with no series, only the header line is
    // written.
    const int points = chart.SeriesCount() > 0 ? chart.Series(0)->Count() : 0;
    for (int i = 0; i < points; ++i) {
        QStringList row{quoted(chart.Series(0)->Points().at(i).label)};
        for (int s = 0; s < chart.SeriesCount(); ++s)
            row << QString::number(chart.Series(s)->Points().value(i).y, 'g', 17);
        lines << row.join(separator);
    }
    // Every line, the last included, ends in CRLF.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Writes one tab-separated line per analysis item: its name, menu path and caption.
void ListCommands(TFrmTopMain &window, QTextStream &out)
{
    for (const QString &item : window.AnalysisItems())
        out << item << '\t' << window.ItemMenuPath(item) << '\t' << window.ItemCaption(item) << '\n';
}

// Writes one tab-separated line per code kind: its name, code type number and description.
void ListCodeTypes(QTextStream &out)
{
    for (const TCodeKind &kind : CodeKinds())
        out << kind.name << '\t' << kind.codeType << '\t' << kind.description << '\n';
}

// Puts the option file in the environment before the stored connection settings are read. Each
// given host, port, user or database then overrides the value read, and the port must lie from 1
// to 65535.
void ApplyConnectionOptions(TOptions &o)
{
    const QCommandLineParser &p = o.parser;
    if (p.isSet(o.optionFile))
        qputenv("TALLION_OPTION_FILE", p.value(o.optionFile).toLocal8Bit());
    TConnectionSettings settings = ReadConnectionSettings();
    if (p.isSet(o.host))
        settings.host = p.value(o.host);
    if (p.isSet(o.port)) {
        bool ok = false;
        settings.port = p.value(o.port).toInt(&ok);
        if (!ok || settings.port <= 0 || settings.port > 65535)
            throw EOptionError(QStringLiteral("--port: '%1' is not a port number").arg(p.value(o.port)));
    }
    if (p.isSet(o.user))
        settings.user = p.value(o.user);
    if (p.isSet(o.database))
        settings.database = p.value(o.database);
    Dm().SetConnectionSettings(settings);
}

// --list-code-types returns before any window or database is used. The format and the single
// command are checked before the window is built.
int Run(TOptions &o, QTextStream &out, QTextStream &err)
{
    const QCommandLineParser &p = o.parser;
    if (p.isSet(o.codeTypes)) {
        ListCodeTypes(out);
        return ceOk;
    }
    const QString format = p.isSet(o.format) ? p.value(o.format).toLower() : QStringLiteral("csv");
    if (format != QLatin1String("csv") && format != QLatin1String("tsv"))
        throw EOptionError(QStringLiteral("--format: '%1' is not csv or tsv").arg(format));
    if (!p.isSet(o.list) && p.positionalArguments().size() != 1)
        throw EOptionError(QStringLiteral("give one command, e.g. MiEpiTop (see --list)"));

    QStringList messages;
    // Error messages are collected here instead of shown; RunCli clears this handler once Run has
    // returned.
    SetErrorMessageHandler([&messages](const QString &, const QString &text) { messages << text; });
    auto window = std::make_unique<TFrmTopMain>();
    window->SetHeadless(true);
    window->SetErrorSink([&messages](const QString &message) { messages << message; });
    ApplyConnectionOptions(o);
    window->FormShow(false);
    // Listing commands needs the shown window but runs nothing.
    if (p.isSet(o.list)) {
        ListCommands(*window, out);
        window->CloseWithoutConfirmation();
        return ceOk;
    }

    // Only analyses run here: a selection dialog would wait for a user.
    const QString item = p.positionalArguments().first();
    // Names outside the analysis items are refused before any selection is applied.
    if (!window->AnalysisItems().contains(item)) {
        err << QStringLiteral("%1 is not a command (see --list)").arg(item) << '\n';
        window->CloseWithoutConfirmation();
        return ceInput;
    }
    TSelectionApplier(o, *window).Apply();
    const TCommandOutcome outcome = window->RunCommand(item);
    // Unknown or disabled commands count as input errors, while a failed run counts as a database
    // error.
    if (outcome.kind == TCommandOutcome::Unknown || outcome.kind == TCommandOutcome::Disabled) {
        err << outcome.message << '\n';
        window->CloseWithoutConfirmation();
        return ceInput;
    }
    if (outcome.kind == TCommandOutcome::Failed) {
        err << outcome.message << '\n';
        window->CloseWithoutConfirmation();
        return ceDatabase;
    }

    // A command that opened no result window still ends with ceOk, after a note on standard error.
    QWidget *result = window->LastResultWindow();
    if (!result) {
        err << "The command gave no result.\n";
        window->CloseWithoutConfirmation();
        return ceOk;
    }
    TWindowChoices(o, *result).Apply();
    // Messages the window showed while it filled itself (a missing standard,
    // a lost connection).
    for (const QString &message : messages)
        err << message << '\n';
    // Any collected message fails the run with ceDatabase, even when the window holds a table.
    if (!messages.isEmpty()) {
        window->CloseWithoutConfirmation();
        return ceDatabase;
    }

    const QChar separator = format == QLatin1String("tsv") ? QLatin1Char('\t') : QLatin1Char(',');
    QString table;
    TProvenance provenance;
    // Grids are exported unformatted through GridToDelimited, and charts through ChartTable. Any
    // other kind of result window leaves the table empty and the provenance default.
    if (auto *grid = qobject_cast<TFrmStandardGrid *>(result)) {
        TGridExportOptions options;
        options.separator = separator;
        options.formatted = false;
        table = GridToDelimited(*grid->GrResult, options);
        provenance = grid->Provenance();
    } else if (auto *chart = qobject_cast<TFrmTop40Chart *>(result)) {
        table = ChartTable(*chart, separator);
        provenance = chart->Provenance();
    }
    // The caption and statements go to standard error, so standard output carries only the table.
    if (p.isSet(o.showSql)) {
        err << "Caption: " << result->windowTitle() << '\n';
        err << provenance.SummaryLine() << '\n';
        for (const QString &statement : provenance.statements)
            err << statement << ";\n";
    }
    // The file is truncated and written as UTF-8; if it cannot be opened, the run ends with
    // ceInput.
    if (p.isSet(o.output)) {
        QFile file(p.value(o.output));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            err << "Cannot write " << file.fileName() << ": " << file.errorString() << '\n';
            window->CloseWithoutConfirmation();
            return ceInput;
        }
        file.write(table.toUtf8());
    } else {
        out << table;
    }
    window->CloseWithoutConfirmation();
    return ceOk;
}

}  // namespace

// A program name is put in front of the arguments because the parser takes the first item as the
// program name. Parse errors end with ceInput, and help prints the help text without touching the
// database.
int RunCli(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    TOptions options;
    if (!options.parser.parse(QStringList{QStringLiteral("tallion-cli")} + arguments)) {
        err << options.parser.errorText() << '\n';
        return ceInput;
    }
    if (options.parser.isSet(QStringLiteral("help"))) {
        out << options.parser.helpText();
        return ceOk;
    }
    // Input errors, bad option values included, return ceInput, and other ETallionError exceptions
    // return ceDatabase. The message handler is cleared on each of these paths.
    try {
        const int status = Run(options, out, err);
        SetErrorMessageHandler(nullptr);
        return status;
    } catch (const EInputError &error) {
        err << error.Message() << '\n';
        SetErrorMessageHandler(nullptr);
        return ceInput;
    } catch (const ETallionError &error) {
        err << error.Message() << '\n';
        SetErrorMessageHandler(nullptr);
        return ceDatabase;
    }
}
