/*
 * Turns command-line arguments into one run of a menu command and writes its result table as
 * comma- or tab-separated text. RunCli parses the options declared in TOptions, answers help and
 * parse errors itself, and maps the error types thrown below to exit statuses. Run chooses between
 * listing, spreadsheet export, saving a selection and running an analysis. For an analysis it
 * applies the connection options, builds the selection with TSelectionBuilder and checks that the
 * item is available. It then runs the item on a worker thread that Ctrl+C can cancel and picks the
 * table view through ViewOptions. Bad option values are thrown as EOptionError and end as input
 * errors.
 */
#include "uCli.h"

#include "analyses/uAnalyses.h"
#include "analyses/uChapterTable.h"
#include "analyses/uCodeLists.h"
#include "analyses/uMaakTop.h"
#include "analyses/uSelectionFile.h"
#include "analyses/uSelectActMenu.h"
#include "analyses/uTableExport.h"
#include "analyses/uTopFunctions.h"
#include "analyses/uValueDistribution.h"
#include "data/Datamod.h"
#include "data/uCommandWorker.h"
#include "data/uStatementControl.h"
#include "state/uErrors.h"
#include "state/uSelectionText.h"
#include "state/uStrUtils.h"

#include <QCommandLineParser>
#include <QSaveFile>
#include <QTextStream>

#include <signal.h>

namespace {

// A bad value of an option: the message names the option and the value.
class EOptionError : public EInputError {
public:
    using EInputError::EInputError;
};

// Holds the parser together with every option it knows, so the builder, ViewOptions and Run all
// test options with isSet and read them with value through this one parser; an option is only
// recognised in the arguments once the constructor has added it.
struct TOptions {
    QCommandLineParser parser;
    QCommandLineOption list{QStringLiteral("list"), QStringLiteral("Lists every command with its menu and caption.")};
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
    QCommandLineOption rows{
        QStringLiteral("rows"),
        QStringLiteral("Rows shown: all, or a number, taken as the window's row count takes it (at least 20, "
                       "steps of 20 below the number of codes; default 20)."),
        QStringLiteral("rows")};
    QCommandLineOption regroup{
        QStringLiteral("regroup"),
        QStringLiteral("The window's regrouping choice, by number (from 0) or text, e.g. \"ATC codes: 3 characters\" "
                       "(the top-N windows of RFEs, interventions, referrals, tests and drugs; the grouping of a distribution "
                       "or time series: \"In weeks\", \"In groups of 5\", \"0, 7\" for the fixed day boundaries ...)."),
        QStringLiteral("item")};
    QCommandLineOption table{
        QStringLiteral("table"),
        QStringLiteral("The window's table type or standard, by number (from 0) or text. Top 20 per age group: "
                       "Numbers, Promillages, p1000py (p1000pat), \"Standardize to 1990\" .. \"Standardize to 2050 "
                       "exp.\", Special, and \"Per 1000 RFEs\" (episodes, diagnoses, interventions, RFE-histories) "
                       "where the window offers it; prescriptions per episode: Numbers, \"Row percentages\"; chapters by "
                       "component (with --chapters): \"Comp.1, Comp.7\", \"Comp.1, Comp.2-6, Comp.7\", \"Comp.2, "
                       "Comp.3, Comp.4-6\". Sex-age window (distributions of events): None, 1990 .. \"2050 exp.\", "
                       "\"USA 2000\", \"Malta 2002\", \"EU 2005\", the standard population of direct standardisation."),
        QStringLiteral("item")};
    QCommandLineOption selectionFile{
        QStringLiteral("selection"),
        QStringLiteral("Starts from the selection of a selection file (.tsel, as the program's File > Save selection "
                       "writes it); the selection options given beside it replace its parts."),
        QStringLiteral("file")};
    QCommandLineOption saveSelection{
        QStringLiteral("save-selection"),
        QStringLiteral("Writes the selection that the options make to a selection file; without a command nothing "
                       "else is done."),
        QStringLiteral("file")};
    QCommandLineOption chapters{
        QStringLiteral("chapters"),
        QStringLiteral("Top-N lists of ICPC codes: writes the breakdown by ICPC chapter that the window's \"A..Z\" "
                       "button opens (by component, or per age group with --top age).")};
    QCommandLineOption format{QStringLiteral("format"), QStringLiteral("csv (default) or tsv."),
                              QStringLiteral("format")};
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("Writes the table to a file instead of standard output."),
                              QStringLiteral("file")};
    QCommandLineOption showSql{QStringLiteral("show-sql"),
                               QStringLiteral("Writes the caption and the statements run to standard error.")};
    QCommandLineOption exportXls{QStringLiteral("export-xls"),
                                 QStringLiteral("Writes a table of the registry database to a spreadsheet file "
                                                "(--output, default <table>.xls) instead of running a command."),
                                 QStringLiteral("table")};
    QCommandLineOption host{QStringLiteral("host"), QStringLiteral("Database server."), QStringLiteral("host")};
    QCommandLineOption port{QStringLiteral("port"), QStringLiteral("Database port."), QStringLiteral("port")};
    QCommandLineOption user{QStringLiteral("user"), QStringLiteral("Database user."), QStringLiteral("user")};
    QCommandLineOption database{QStringLiteral("database"), QStringLiteral("Database name."),
                                QStringLiteral("name")};
    QCommandLineOption optionFile{QStringLiteral("option-file"),
                                  QStringLiteral("MySQL option file with the password ([client] section)."),
                                  QStringLiteral("file")};

    // Registers help, every option member and the one positional command before any parse; an
    // option missing from addOptions would make parse fail on it as unknown.
    TOptions()
    {
        parser.setApplicationDescription(
            QStringLiteral("Runs a Tallion menu command, e.g. MiEpiTop, and writes its result table."));
        parser.addHelpOption();
        // This order is also the order in which the help text lists the options.
        parser.addOptions({list, codeTypes, dataframe, codes, codeType, sex, ages, tranches, basePopulation, status,
                           episodeCertainty, diagnosisCertainty, encounters, from, until, top, rates, ageGroups,
                           comorbidityPeriod, comorbiditySide, perPatient, abnormal, selectionFile, saveSelection, rows, regroup,
                           table, chapters, format,
                           output, showSql, exportXls, host, port, user, database, optionFile});
        parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The menu item name of the command."));
    }
};

// The selection the options make: the parts of the selection file of
// --selection (or the program's defaults), each option replacing its part.
class TSelectionBuilder {
public:
    // Keeps a reference, so the TOptions must outlive the builder and must already have parsed the
    // arguments before Build is called.
    explicit TSelectionBuilder(TOptions &options) : o(options) {}

    // Starts from the parts of the --selection file, or from no parts at all, and lets each given
    // option replace its part; SelectionFromParts then makes the selection, and its notes are
    // added to notes for the caller to print.
    TSelection Build()
    {
        const QCommandLineParser &p = o.parser;
        TSelectionParts parts;
        if (p.isSet(o.selectionFile))
            parts = ReadSelectionParts(p.value(o.selectionFile));
        if (p.isSet(o.dataframe)) {
            // The tranches and the period of a file belong to its dataframe.
            const QString code = p.value(o.dataframe).trimmed().toLower();
            // The codes are compared trimmed and case-insensitively, so a file's " T" and
            // --dataframe t count as the same dataframe and keep the file's tranches and period; a
            // part whose origin starts with "--" is kept in any case.
            if (parts.value(QStringLiteral("dataframe")).value.trimmed().toLower() != code)
                for (const TSelectionPart part : {spTranches, spFrom, spUntil})
                    if (!parts.value(SelectionPartName(part)).origin.startsWith(QLatin1String("--")))
                        parts.remove(SelectionPartName(part));
            // Put after the removal, so the given dataframe replaces the file's own.
            Put(parts, QStringLiteral("dataframe"), o.dataframe);
        }
        // Options that carry a value: each one given overwrites its part under the name
        // SelectionPartName gives it, and the file's parts stay for the options not given.
        const QList<QPair<QCommandLineOption *, TSelectionPart>> options = {
            {&o.top, spTop},
            {&o.rates, spRates},
            {&o.ageGroups, spAgeGroups},
            {&o.sex, spSex},
            {&o.ages, spAges},
            {&o.tranches, spTranches},
            {&o.status, spStatus},
            {&o.episodeCertainty, spEpisodeCertainty},
            {&o.diagnosisCertainty, spDiagnosisCertainty},
            {&o.encounters, spEncounters},
            {&o.from, spFrom},
            {&o.until, spUntil},
            {&o.comorbidityPeriod, spComorbidityPeriod},
            {&o.comorbiditySide, spComorbiditySide},
        };
        for (const auto &[option, part] : options)
            if (p.isSet(*option))
                Put(parts, SelectionPartName(part), *option);
        // Switches take no value: a given switch sets its part to "yes", and an absent switch
        // leaves the file's part as it was, so no option here turns a file's "yes" off.
        const QList<QPair<QCommandLineOption *, TSelectionPart>> switches = {
            {&o.basePopulation, spBasePopulation}, {&o.perPatient, spPerPatient}, {&o.abnormal, spAbnormal}};
        for (const auto &[option, part] : switches)
            if (p.isSet(*option))
                parts.insert(SelectionPartName(part), {QStringLiteral("yes"), QStringLiteral("--") + option->names().last()});
        // Codes runs after the other parts are set and may throw before SelectionFromParts sees
        // them.
        Codes(parts);
        TSelectionRead read = SelectionFromParts(parts);
        notes << read.notes;
        return read.selection;
    }

    // What the user should know about the selection (not errors).
    QStringList notes;

private:
    // Stores the option's value with the origin "--" plus the option's last name, the long one for
    // options declared with a short and a long name: "-d t" is recorded with the origin
    // "--dataframe".
    void Put(TSelectionParts &parts, const QString &key, const QCommandLineOption &option)
    {
        parts.insert(key, {o.parser.value(option), QStringLiteral("--") + option.names().last()});
    }

    // --codes alone is a list of ICPC codes, whatever kind the file had; a
    // kind needs codes.
    void Codes(TSelectionParts &parts)
    {
        const QCommandLineParser &p = o.parser;
        if (p.isSet(o.codes)) {
            Put(parts, QStringLiteral("codes"), o.codes);
            // Without --code-type the kind is set to icpc here, which replaces any kind the
            // selection file gave.
            if (!p.isSet(o.codeType))
                parts.insert(QStringLiteral("code-type"), {QStringLiteral("icpc"), QStringLiteral("--code-type")});
        }
        if (p.isSet(o.codeType))
            Put(parts, QStringLiteral("code-type"), o.codeType);
        // With neither option given, the file's codes pass on unchecked to SelectionFromParts.
        if (!p.isSet(o.codes) && !p.isSet(o.codeType))
            return;
        // none stays false when parsing throws, so only a list that parses without error into no
        // code at all is rejected here.
        bool none = false;
        try {
            none = ParseCodeList(parts.value(QStringLiteral("codes")).value).isEmpty();
        } catch (const EInputError &) {
            // SelectionFromParts says what is wrong with the list.
        }
        if (none)
            throw EOptionError(QStringLiteral("--codes: no code given"));
    }

    TOptions &o;
};

// An item of one of the window's choices, by number or text.
int ChoiceItem(const QString &option, const QString &value, const QStringList &items)
{
    // A result that offers no items for this choice rejects the option, whatever its value.
    if (items.isEmpty())
        throw EOptionError(QStringLiteral("--%1: this window has no such choice").arg(option));
    // Lookup order: an index within range, then an exact case-insensitive text, then the first
    // item that starts with the value. With the items None, 1990 and 2000: "1" gives index 1;
    // "2000" is too big as an index and matches the text at index 2; "19" is too big, matches no
    // text exactly and takes 1990 by its prefix.
    bool number = false;
    int index = value.trimmed().toInt(&number);
    // A number that is no item may be an item's text ("2000").
    if (!number || index < 0 || index >= items.size()) {
        index = -1;
        for (int i = 0; i < items.size() && index < 0; ++i)
            if (items.at(i).compare(value.trimmed(), Qt::CaseInsensitive) == 0)
                index = i;
        for (int i = 0; i < items.size() && index < 0; ++i)
            if (items.at(i).startsWith(value.trimmed(), Qt::CaseInsensitive))
                index = i;
    }
    // The message lists every item with its number, e.g. 0 "None", 1 "1990", so the user can retry
    // with either form.
    if (index < 0 || index >= items.size()) {
        QStringList listed;
        for (int i = 0; i < items.size(); ++i)
            listed << QStringLiteral("%1 \"%2\"").arg(i).arg(items.at(i));
        throw EOptionError(QStringLiteral("--%1: '%2' is not one of %3").arg(option, value, listed.join(QStringLiteral(", "))));
    }
    return index;
}

// The window's choices as the options give them.
TViewOptions ViewOptions(TOptions &o, const TAnalysisResult &result)
{
    const QCommandLineParser &p = o.parser;
    // Starts from the result's initial view, so choices not given keep the window's defaults; the
    // --table and --regroup values are looked up among the result's own choices.
    TViewOptions view = result.InitialView();
    if (p.isSet(o.table))
        view.table = ChoiceItem(QStringLiteral("table"), p.value(o.table), result.TableChoices());
    if (p.isSet(o.regroup))
        view.regroup = ChoiceItem(QStringLiteral("regroup"), p.value(o.regroup), result.RegroupChoices());
    if (!p.isSet(o.rows))
        return view;
    const QString value = p.value(o.rows).trimmed();
    // Rejected for any result without a row choice, even when the value is "all".
    if (!result.HasRowChoice())
        throw EOptionError(QStringLiteral("--rows: this window shows all its rows"));
    if (value.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        // A row count of 0 stands for all rows, both here and when a number reaches the count of
        // entries below.
        view.rows = 0;
        return view;
    }
    bool number = false;
    const int rows = value.toInt(&number);
    if (!number || rows < 1)
        throw EOptionError(QStringLiteral("--rows: '%1' is not a number of rows or all").arg(value));
    // As the window's row count takes a typed number: at least 20, and in
    // steps of 20 below the number of codes.
    const int entries = result.Table(view).entries;
    // The table is built once with the view chosen so far, so the --table and --regroup choices
    // decide the number of entries; a number below 20 is first raised to 20 before SpinStepValue
    // takes it.
    view.rows = SpinStepValue(qMax(20, rows), entries);
    if (view.rows >= entries)
        view.rows = 0;
    return view;
}

// Written by the SIGINT handler and polled by RunInterruptibly; volatile sig_atomic_t is the type
// that a signal handler may write and that the polling thread can read.
volatile sig_atomic_t gInterrupted = 0;

// The first SIGINT only sets the flag; the cancel itself happens in RunInterruptibly's loop,
// outside the handler.
extern "C" void OnInterrupt(int)
{
    // A second Ctrl+C ends the program at once, as without the handler.
    if (gInterrupted) {
        signal(SIGINT, SIG_DFL);
        raise(SIGINT);
        return;
    }
    gInterrupted = 1;
}

}  // namespace

// Ctrl+C while an analysis runs cancels its statement, as Cancel does in
// the program: the analysis runs on a worker thread and this thread sends
// the kill.
void RunInterruptibly(const std::function<void()> &work)
{
    // The work runs on the worker's thread, while this thread stays free to watch the flag and
    // send the cancel.
    TCommandWorker worker(work);
    // Reset before the handler is installed, so a Ctrl+C from an earlier run does not cancel this
    // one.
    gInterrupted = 0;
    struct sigaction interrupt = {};
    interrupt.sa_handler = OnInterrupt;
    sigemptyset(&interrupt.sa_mask);
    // A statement's wait for the server goes on after the handler.
    interrupt.sa_flags = SA_RESTART;
    struct sigaction previous = {};
    // The previous action is kept and restored after the work, so a Ctrl+C after the analysis acts
    // as it did before.
    sigaction(SIGINT, &interrupt, &previous);
    worker.Start();
    // Wait returns false while the work still runs; each round checks the flag, so a Ctrl+C leads
    // to a cancel at the latest one wait later.
    while (!worker.Wait(50))
        if (gInterrupted)
            worker.Cancel();
    sigaction(SIGINT, &previous, nullptr);
    // Checked again after restoring the old action, so a Ctrl+C that arrived after the last check
    // in the loop still cancels.
    if (gInterrupted)
        worker.Cancel();
    worker.Finish();
}

namespace {

void ListCommands(QTextStream &out)
{
    // Menu paths and captions depend on the selection, so the listing uses the default selection
    // of dataframe 1, whatever options are given.
    const TMenuEnableState state = MenuStateFor(DefaultSelection(QLatin1Char('1')));
    for (const QString &item : AnalysisItems())
        out << item << '\t' << MenuPath(state, item) << '\t' << MenuCaption(state, item) << '\n';
}

void ListCodeTypes(QTextStream &out)
{
    for (const TCodeKind &kind : CodeKinds())
        out << kind.name << '\t' << kind.codeType << '\t' << kind.description << '\n';
}

void ApplyConnectionOptions(TOptions &o, QTextStream &err)
{
    const QCommandLineParser &p = o.parser;
    // The option file reaches ReadConnectionSettings through this environment variable, so it has
    // to be set before the settings are read.
    if (p.isSet(o.optionFile))
        qputenv("TALLION_OPTION_FILE", p.value(o.optionFile).toLocal8Bit());
    // The stored settings come first and each given option overrides one field.
    TConnectionSettings settings = ReadConnectionSettings();
    if (p.isSet(o.host))
        settings.host = p.value(o.host);
    if (p.isSet(o.port)) {
        bool ok = false;
        settings.port = p.value(o.port).toInt(&ok);
        // Only whole numbers from 1 to 65535 are accepted.
        if (!ok || settings.port <= 0 || settings.port > 65535)
            throw EOptionError(QStringLiteral("--port: '%1' is not a port number").arg(p.value(o.port)));
    }
    if (p.isSet(o.user))
        settings.user = p.value(o.user);
    if (p.isSet(o.database))
        settings.database = p.value(o.database);
    // A warning from reading the settings is printed, but the run goes on.
    if (!settings.warning.isEmpty())
        err << settings.warning << '\n';
    Dm().SetConnectionSettings(settings);
}

void WriteFile(const QString &fileName, const QString &text)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves an existing file unchanged.
    QSaveFile file(fileName);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EOptionError(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}

// --export-xls: the table export of the File menu.
int ExportXls(TOptions &o, QTextStream &err)
{
    const QCommandLineParser &p = o.parser;
    // A command next to --export-xls is an error, not ignored.
    if (!p.positionalArguments().isEmpty())
        throw EOptionError(QStringLiteral("--export-xls runs no command"));
    ApplyConnectionOptions(o, err);
    const QString table = RegistryTableName(p.value(o.exportXls));
    // Without --output the file is named after the table, e.g. the table name plus ".xls" in the
    // working directory.
    const QString fileName = p.isSet(o.output) ? p.value(o.output) : table + QStringLiteral(".xls");
    const TXlsExport done = ExportTableToXls(table, fileName);
    // An empty table and a table cut short are both reported on standard error, but the status
    // stays ceOk.
    if (done.tableRows <= 0)
        err << QStringLiteral("The table %1 has no rows; nothing was written.").arg(table) << '\n';
    else if (done.Cut())
        err << QStringLiteral("The table %1 has %2 rows; only the first %3 were written to %4.")
                   .arg(table)
                   .arg(done.tableRows)
                   .arg(done.rowsWritten)
                   .arg(fileName)
            << '\n';
    return ceOk;
}

void SaveSelectionFile(const QString &fileName, const TSelection &selection)
{
    // Any ETallionError from writing is rethrown as an option error with the option name in front,
    // so it ends with the input status.
    try {
        WriteSelectionFile(fileName, selection);
    } catch (const ETallionError &error) {
        throw EOptionError(QStringLiteral("--save-selection: ") + error.Message());
    }
}

// --save-selection without a command: the selection file only.
int SaveSelection(TOptions &o, QTextStream &err)
{
    // Connection options are applied before the selection is built, as on the command path.
    ApplyConnectionOptions(o, err);
    TSelectionBuilder builder(o);
    const TSelection selection = builder.Build();
    for (const QString &note : builder.notes)
        err << note << '\n';
    SaveSelectionFile(o.parser.value(o.saveSelection), selection);
    return ceOk;
}

int Run(TOptions &o, QTextStream &out, QTextStream &err)
{
    const QCommandLineParser &p = o.parser;
    // The code kinds are listed before --format is checked, so a bad format does not stop this
    // listing, while it does stop --list.
    if (p.isSet(o.codeTypes)) {
        ListCodeTypes(out);
        return ceOk;
    }
    // The format is lowercased, so "TSV" is accepted as well.
    const QString format = p.isSet(o.format) ? p.value(o.format).toLower() : QStringLiteral("csv");
    if (format != QLatin1String("csv") && format != QLatin1String("tsv"))
        throw EOptionError(QStringLiteral("--format: '%1' is not csv or tsv").arg(format));
    if (p.isSet(o.list)) {
        ListCommands(out);
        return ceOk;
    }
    if (p.isSet(o.exportXls))
        return ExportXls(o, err);
    // With a command as well, --save-selection writes the file and the command still runs below.
    if (p.isSet(o.saveSelection) && p.positionalArguments().isEmpty())
        return SaveSelection(o, err);
    if (p.positionalArguments().size() != 1)
        throw EOptionError(QStringLiteral("give one command, e.g. MiEpiTop (see --list)"));

    // Only analyses run here: a selection dialog would wait for a user.
    const QString item = p.positionalArguments().first();
    if (!IsAnalysisItem(item))
        throw EOptionError(QStringLiteral("%1 is not a command (see --list)").arg(item));
    // The connection settings are applied before the selection is built and the availability of
    // the item is checked.
    ApplyConnectionOptions(o, err);
    TSelectionBuilder builder(o);
    const TSelection selection = builder.Build();
    for (const QString &note : builder.notes)
        err << note << '\n';
    if (p.isSet(o.saveSelection))
        SaveSelectionFile(p.value(o.saveSelection), selection);
    const TMenuEnableState menus = MenuStateFor(selection);
    if (!IsItemAvailable(menus, item))
        throw EOptionError(QStringLiteral("%1 (%2 > %3) is not available for this dataframe and selection")
                               .arg(item, MenuPath(menus, item), MenuCaption(menus, item)));

    std::unique_ptr<TAnalysisResult> result;
    // result is captured by reference and set on the worker thread; RunInterruptibly returns only
    // after Finish, so it is read here only once the work has ended.
    RunInterruptibly([&] { result = RunAnalysis(item, selection); });
    if (!result)
        throw ETallionError(QStringLiteral("%1 gave no result").arg(item));
    if (p.isSet(o.chapters)) {
        const auto *top = dynamic_cast<const TTopResult *>(result.get());
        if (!top || !HasChapterBreakdown(*top))
            throw EOptionError(QStringLiteral("--chapters: %1 has no chapter breakdown").arg(item));
        // The breakdown replaces the result, so the view options, the empty check and the
        // provenance below all apply to the chapter table.
        result = std::make_unique<TChapterResult>(ChapterBreakdown(*top));
    }
    // The view options are checked against the final result; their errors are thrown before
    // anything is written.
    const TResultTable table = result->Table(ViewOptions(o, *result));
    // An empty distribution only adds a note; its table is still written.
    if (const auto *values = dynamic_cast<const TValueResult *>(result.get()); values && values->Empty())
        err << item << " counted nothing; the program opens no window for it\n";
    if (p.isSet(o.showSql))
        err << result->Provenance().Text(result->caption);
    // A table that fell back to another (a missing standard) is no answer to
    // what was asked.
    if (!table.messages.isEmpty())
        throw ETallionError(table.messages.join(QLatin1Char('\n')));

    // What the status bar would add to the elapsed time (a view that is not
    // built, skipped rows) goes to standard error.
    const int note = result->doneText.indexOf(QLatin1String(" - "));
    if (note >= 0)
        err << result->doneText.mid(note + 3) << '\n';

    // The format was checked above, so anything other than tsv means commas.
    const QString text = TableToDelimited(table, format == QLatin1String("tsv") ? QLatin1Char('\t') : QLatin1Char(','));
    if (p.isSet(o.output))
        WriteFile(p.value(o.output), text);
    else
        out << text;
    return ceOk;
}

}  // namespace

TSelection SelectionFromOptions(const QStringList &arguments)
{
    // Parses the arguments exactly as RunCli does, with a program name put in front because the
    // parser treats the first item as the program; it only builds the selection, without
    // connection options or a command, and drops the notes.
    TOptions options;
    if (!options.parser.parse(QStringList{QStringLiteral("tallion-cli")} + arguments))
        throw EOptionError(options.parser.errorText());
    return TSelectionBuilder(options).Build();
}

int RunCli(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    TOptions options;
    // A parse error, such as an unknown option or a missing value, is printed with the input
    // status before any option is acted on.
    if (!options.parser.parse(QStringList{QStringLiteral("tallion-cli")} + arguments)) {
        err << options.parser.errorText() << '\n';
        return ceInput;
    }
    // Help is answered before Run, so it needs no database connection and no command.
    if (options.parser.isSet(QStringLiteral("help"))) {
        out << options.parser.helpText();
        return ceOk;
    }
    // The first matching catch decides the status: input errors, EOptionError among them, give
    // ceInput and a cancelled statement gives ceCancelled, both tested before the ETallionError
    // catch that gives ceDatabase.
    try {
        return Run(options, out, err);
    } catch (const EInputError &error) {
        err << error.Message() << '\n';
        return ceInput;
    } catch (const ECancelled &cancelled) {
        err << cancelled.Message() << '\n';
        return ceCancelled;
    } catch (const ETallionError &error) {
        err << error.Message() << '\n';
        return ceDatabase;
    }
}
