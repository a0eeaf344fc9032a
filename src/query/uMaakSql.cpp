/*
 * Builds the SQL text of the registry queries from a selection: its setting and the frame of the
 * loaded dataframe. Each table name gets the dataframe's registration type appended. The FROM
 * builders nest, PatientQuery inside ContactQuery inside EpisodeQuery, and each adds one join. The
 * subject queries pair EpisodeQuery with SubjectFilter, which ANDs the population, period,
 * encounter-type, status, certainty and code conditions. A condition that restricts nothing
 * returns an empty string, and AddAnd and WithWhere drop it, so an open selection gives a
 * statement with no WHERE clause.
 */
#include "uMaakSql.h"

#include "state/uSelection.h"
#include "state/uStrUtils.h"

namespace {

QString R(const TSelection &sel)
{
    // The registration type character becomes the table suffix, so with type '1' the table
    // "patient" is read as "patient1".
    return QString(sel.RegType());
}

QString Join(bool outer)
{
    return outer ? QStringLiteral("left") : QStringLiteral("inner");
}

QString WithWhere(const QString &statement, const QString &keyword, const QString &condition)
{
    // An empty condition leaves the statement with no WHERE keyword at all.
    return condition.isEmpty() ? statement : statement + keyword + condition;
}

QString SubjectStatement(const TSelection &sel, const QString &term, TTermKind kind, const QString &selectList, int statusSwitch)
{
    // Subject statements always use inner joins and always pass 1 for withEncounterTypes, so the
    // encounter-type filter is included.
    return EpisodeQuery(sel, selectList, SubjectFilter(sel, term, kind, statusSwitch, 1), false);
}

// "_" + characters 2 and 3 of a code with a "*": the process code in any chapter.
QString WildcardPattern(const QString &code)
{
    // For example "*31" gives Like '_31', which matches any three-character code ending in 31.
    return SqlQuoted(QStringLiteral("_") + code.mid(1, 2));
}

QString SingleCodeCondition(const QString &column, const QString &code)
{
    if (code.startsWith(QLatin1Char('*')))
        return column + QStringLiteral(" Like ") + WildcardPattern(code);
    return column + QLatin1Char('=') + SqlQuoted(code);
}

}  // namespace

// ---------------------------------------------------------------------------
// FROM composition

QString PatientQuery(const TSelection &sel, const QString &selectList, const QString &condition)
{
    return WithWhere(QStringLiteral("Select ") + selectList + QStringLiteral(" From patient") + R(sel) +
                         QStringLiteral(" p"),
                     QStringLiteral(" where "), condition);
}

QString ContactQuery(const TSelection &sel, const QString &selectList, const QString &condition, bool outer)
{
    // The patient part is built without a condition so that the WHERE comes after the join; outer
    // chooses a left join.
    return WithWhere(PatientQuery(sel, selectList, QString()) + QLatin1Char(' ') + Join(outer) +
                         QStringLiteral(" join contact") + R(sel) + QStringLiteral(" c on c.patid=p.id"),
                     QStringLiteral(" where "), condition);
}

QString ItemJoin(const TSelection &sel, QChar letter)
{
    // The item type test depends on the letter: 'r' keeps types up to 1, 'h' keeps exactly 20, 'i'
    // keeps 40 and above, and any other letter keeps up to 20; the alias is "it" followed by the
    // letter, for example "itr".
    QString test;
    switch (letter.unicode()) {
    case 'r':
        test = QStringLiteral("<=1");
        break;
    case 'h':
        test = QStringLiteral("=20");
        break;
    case 'i':
        test = QStringLiteral(">=40");
        break;
    default:
        test = QStringLiteral("<=20");
        break;
    }
    const QString alias = QStringLiteral("it") + letter;
    return QStringLiteral(" inner join item") + R(sel) + QLatin1Char(' ') + alias + QStringLiteral(" on ") + alias +
           QStringLiteral(".diaid=d.id and ") + alias + QStringLiteral(".itemtype") + test;
}

QString EpisodeQuery(const TSelection &sel, const QString &selectList, const QString &condition, bool outer)
{
    QString statement = ContactQuery(sel, selectList, QString(), outer) + QLatin1Char(' ') + Join(outer) +
                        QStringLiteral(" join diaregel") + R(sel) + QStringLiteral(" d on d.contid=c.id");
    // The joins of the subject tables follow from the aliases named in the
    // select list and the condition (a plain, case-sensitive search) outside
    // quoted codes, so that a code such as 'm.1' brings in no table.
    const QString probe = SqlOutsideQuotes(selectList + QLatin1Char(' ') + condition);
    if (probe.contains(QLatin1String("itr.")))
        statement += ItemJoin(sel, QLatin1Char('r'));
    if (probe.contains(QLatin1String("ith.")))
        statement += ItemJoin(sel, QLatin1Char('h'));
    if (probe.contains(QLatin1String("iti.")))
        statement += ItemJoin(sel, QLatin1Char('i'));
    if (probe.contains(QLatin1String("ito.")))
        statement += ItemJoin(sel, QLatin1Char('o'));
    // Each table is joined at most once, always with an inner join even when outer is set, and
    // always in this fixed order.
    if (probe.contains(QLatin1String("l.")))
        statement += QStringLiteral(" inner join labtable") + R(sel) + QStringLiteral(" l on l.diaid=d.id");
    if (probe.contains(QLatin1String("m.")))
        statement += QStringLiteral(" inner join medicat") + R(sel) + QStringLiteral(" m on m.diaid=d.id");
    if (probe.contains(QLatin1String("rf.")))
        statement += QStringLiteral(" inner join referral") + R(sel) + QStringLiteral(" rf on rf.diaid=d.id");
    return WithWhere(statement, QStringLiteral(" Where "), condition);
}

QString EpiQuery(const TSelection &sel, const QString &codeColumn, const QString &selectList, int statusSwitch)
{
    return SubjectStatement(sel, codeColumn, TTermKind::CodeColumn, selectList, statusSwitch);
}

QString RfeQuery(const TSelection &sel, const QString &selectList, int statusSwitch)
{
    // The "itr.code" column named in the condition makes EpisodeQuery add the item join for letter
    // 'r'.
    return SubjectStatement(sel, QStringLiteral("itr.code"), TTermKind::CodeColumn, selectList, statusSwitch);
}

QString HistQuery(const TSelection &sel, const QString &selectList, int statusSwitch)
{
    return SubjectStatement(sel, QStringLiteral("ith.code"), TTermKind::CodeColumn, selectList, statusSwitch);
}

QString RfHiQuery(const TSelection &sel, const QString &selectList, int statusSwitch)
{
    return SubjectStatement(sel, QStringLiteral("ito.code"), TTermKind::CodeColumn, selectList, statusSwitch);
}

QString IntQuery(const TSelection &sel, const QString &selectList, int statusSwitch)
{
    return SubjectStatement(sel, QStringLiteral("iti.code"), TTermKind::CodeColumn, selectList, statusSwitch);
}

QString RefQuery(const TSelection &sel, const QString &selectList, int statusSwitch)
{
    // The Condition kind makes SubjectFilter use the term as a finished condition, not as a column
    // for the code list.
    return SubjectStatement(sel, ReferralCondition(sel), TTermKind::Condition, selectList, statusSwitch);
}

QString MedQuery(const TSelection &sel, const QString &selectList, int statusSwitch)
{
    return SubjectStatement(sel, MedicationCondition(sel), TTermKind::Condition, selectList, statusSwitch);
}

QString LabQuery(const TSelection &sel, const QString &selectList, int statusSwitch)
{
    QString term = InvestigationCondition(sel);
    // When only abnormal results are wanted, l.Afwijkend=1 is ANDed onto the code list; on its own
    // it still brings in the lab table.
    if (sel.setting.fTestAbnormal)
        term = AddAnd(term, QStringLiteral("l.Afwijkend=1"));
    return SubjectStatement(sel, term, TTermKind::Condition, selectList, statusSwitch);
}

QString SelectedCodesText(const TSelection &sel)
{
    const QStringList &codes = sel.setting.fIcpcList;
    // A leading space precedes the list, for example " A01,K86"; there is no space when no codes
    // are selected.
    return codes.isEmpty() ? QString() : QLatin1Char(' ') + codes.join(QLatin1Char(','));
}

QString PlusJoined(const QString &text)
{
    QString joined = text;
    // For example "A01,K86" becomes "A01+K86".
    return joined.replace(QLatin1Char(','), QLatin1Char('+'));
}

QString SelectieTekst(const TSelection &sel, int statusSwitch, bool encounterFlag)
{
    const TSetting &s = sel.setting;
    QString text;
    // The status letters appear only for statusSwitch 1 with a non-empty diagnosis pane; fNoxState
    // 5 gives "NO", and certainty states 1 and 2 add upper case letters for the episode and lower
    // case letters for the diagnosis.
    if (statusSwitch == 1 && !s.fPaneDia.isEmpty()) {
        text += QLatin1Char(' ');
        if (s.fNoxState & 1)
            text += QLatin1Char('N');
        if (s.fNoxState & 2)
            text += QLatin1Char('X');
        if (s.fNoxState & 4)
            text += QLatin1Char('O');
        if (s.fCtEpState == 1)
            text += QLatin1Char('C');
        else if (s.fCtEpState == 2)
            text += QLatin1Char('U');
        if (s.fCtDiaState == 1)
            text += QLatin1Char('c');
        else if (s.fCtDiaState == 2)
            text += QLatin1Char('u');
    }
    if (encounterFlag && !s.fPaneEnc.isEmpty())
        text += QLatin1Char(' ') + s.fPaneEnc;
    if (!s.fPanePat.isEmpty())
        text += QLatin1Char(' ') + s.fPanePat;
    if (!s.fPaneTranch.isEmpty())
        text += QLatin1Char(' ') + s.fPaneTranch;
    return text;
}

QString JoinCompletion(const QString &statement, bool)
{
    // The statement is returned unchanged and the flag is ignored.
    return statement;
}

QString SqlOutsideQuotes(const QString &statement)
{
    QString text = statement;
    QChar quote;  // the quote of the part being read, null outside
    // Every character inside quotes becomes a space while the quote marks stay, so the length is
    // kept and positions map onto the original: a='m.1' becomes a='   '.
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quote.isNull()) {
            if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`'))
                quote = ch;
            continue;
        }
        if (ch != quote) {
            text[i] = QLatin1Char(' ');
        } else if (i + 1 < text.size() && text.at(i + 1) == quote) {
            text[i] = QLatin1Char(' ');  // a doubled quote stays inside
            text[++i] = QLatin1Char(' ');
        } else {
            quote = QChar();
        }
    }
    return text;
}

QString InsertBeforeFrom(const QString &statement, const QString &text)
{
    // The position is found in the masked copy, so a " from " inside a literal is skipped, and
    // then used on the original; the inserted text goes before the space.
    const int at = SqlOutsideQuotes(statement).indexOf(QLatin1String(" FROM "), 0, Qt::CaseInsensitive);
    return at < 0 ? statement : statement.left(at) + text + statement.mid(at);
}

// ---------------------------------------------------------------------------
// Conditions

QString AddAnd(const QString &clause, const QString &condition)
{
    return JoinNonEmpty(clause, condition, QStringLiteral(" And "));
}

QString BasePopulationCondition(const TSelection &sel)
{
    // The patient must have at least fNumberOfYear × 365 days between momin and momout; for 2
    // years that is 730.
    if (!sel.setting.fBasePopState)
        return QString();
    return QStringLiteral("datediff(p.momout,p.momin)>=") + QString::number(sel.frame.fNumberOfYear * 365);
}

QString TrancheCondition(const TSelection &sel)
{
    const TPractice &p = sel.frame;
    const qint64 unit = p.fTranchUnit;
    int n = p.fPrakList.size();
    // Bit k of fTranchState selects tranche k, the ids from unit × k up to unit × (k + 1); the
    // first tranche is open below and the last open above.
    qint64 selected = sel.setting.fTranchState;
    // No tranche selected restricts nothing, like all tranches selected.
    if (selected == 0)
        return QString();
    if (p.FRegType == QLatin1Char('1')) {
        // Dataframe "1" starts its ids one block up: a virtual tranche 0 for
        // the ids below one block, always selected.
        selected = 2 * selected + 1;
        ++n;
    }
    // When every bit is set there is no restriction; n of 62 or more also gives none, which keeps
    // the shift within 64 bits.
    if (n >= 62 || selected >= (qint64(1) << n) - 1)
        return QString();

    auto isSelected = [selected](int k) { return (selected >> k) & 1; };
    QString text;
    if (isSelected(0))
        text = QStringLiteral("(p.Id<%1)").arg(unit);
    for (int k = 1; k <= n - 2; ++k)
        if (isSelected(k))
            text += QStringLiteral(" Or (p.Id>=%1 And p.Id<%2)").arg(unit * k).arg(unit * (k + 1));
    if (n - 1 >= 1 && isSelected(n - 1))
        text += QStringLiteral(" Or (p.Id>=%1)").arg(unit * (n - 1));
    if (text.startsWith(QLatin1String(" Or ")))
        text = text.mid(4);

    // Adjacent ranges merge into one.
    for (int b = 1; b <= n - 1; ++b) {
        const QString border = QStringLiteral("p.Id<%1) Or (p.Id>=%1").arg(unit * b);
        const int q = text.indexOf(border);
        if (q >= 0)
            text = text.left(q) + text.mid(q + border.size() + 5);
    }
    // A merge into the open last range leaves a dangling " And ": "(p.Id>=1000 And p.Id<2000) Or
    // (p.Id>=2000)" first becomes "(p.Id>=1000 And " and is then closed as "(p.Id>=1000)".
    if (text.endsWith(QLatin1String(" And ")))
        text = text.left(text.size() - 5) + QLatin1Char(')');
    // For dataframe "1", a virtual tranche 0 still standing as a separate first range is dropped
    // from the text.
    if (p.FRegType == QLatin1Char('1')) {
        const QString prefix = QStringLiteral("(p.Id<%1) Or ").arg(unit);
        if (text.startsWith(prefix))
            text = text.mid(prefix.size() - 1);
    }
    // Several ranges are wrapped in parentheses so that the Or binds inside the And joining the
    // other conditions.
    if (text.contains(QLatin1String(" Or ")))
        text = QLatin1Char('(') + text + QLatin1Char(')');
    return text;
}

QString PopulationCondition(const TSelection &sel)
{
    const TSetting &s = sel.setting;
    QString text;
    // Bit j selects the ages 5j to 5j+4; with bits 0 and 1 the pattern "4 or p.age between 5 and "
    // is removed, giving "p.age between 0 and 9".
    if (s.fAgeState < kAllAgeBands) {
        for (int j = 0; j < kBands; ++j)
            if ((s.fAgeState >> j) & 1)
                text += QStringLiteral("p.age between %1 and %2 or ").arg(5 * j).arg(5 * j + 4);
        if (!text.isEmpty()) {
            text.chop(4);
            for (int j = 1; j < kBands; ++j)
                text.remove(QStringLiteral("%1 or p.age between %2 and ").arg(5 * j - 1).arg(5 * j),
                            Qt::CaseInsensitive);
            // For example "p.age between 80 and 89" becomes "p.age>=80".
            if (text.endsWith(QLatin1String(" and 89"))) {
                // The top band means 85 and over.
                const int last = text.lastIndexOf(QLatin1String(" between "));
                const QString lower = text.mid(last + 9, text.size() - last - 9 - 7);
                text = text.left(last) + QStringLiteral(">=") + lower;
            }
            text = QLatin1Char('(') + text + QLatin1Char(')');
        }
    }
    // Sex state 1 keeps p.sex=0 and state 2 keeps p.sex=1; any other state adds nothing.
    if (s.fSexState == 1)
        text = JoinNonEmpty(text, QStringLiteral("p.sex=0"), QStringLiteral(" and "));
    else if (s.fSexState == 2)
        text = JoinNonEmpty(text, QStringLiteral("p.sex=1"), QStringLiteral(" and "));
    return text;
}

QString PeriodCondition(const TSelection &sel)
{
    const TSetting &s = sel.setting;
    const TPractice &p = sel.frame;
    // A start later than the frame's gives a lower bound, with an upper bound added when the end
    // is also cut; a start equal to the frame's gives only an upper bound, and only when the end
    // differs.
    if (p.fDateMin != s.fDateFrom) {
        QString text = QStringLiteral("c.EncDatum>=") + SqlDateLiteral(s.fDateFrom);
        if (p.fDateMax > s.fDateUntil)
            text = QLatin1Char('(') + text + QStringLiteral(" And c.EncDatum<") + SqlDateLiteral(s.fDateUntil) +
                   QLatin1Char(')');
        return text;
    }
    if (p.fDateMax != s.fDateUntil)
        return QStringLiteral("c.EncDatum<") + SqlDateLiteral(s.fDateUntil);
    return QString();
}

QString EncounterTypeCondition(const TSelection &sel)
{
    const int state = sel.setting.fEncState;
    const bool typeT = sel.frame.FRegType == QLatin1Char('t');
    // Bits 1 to 5 stand for encounter types '1' to '5'; 31 sets all five, and for dataframe 't' 19
    // (bits 1, 2 and 5) covers every type it has.
    if (state == 31 || (typeT && state == 19))
        return QString();
    QStringList types;
    for (int i = 1; i <= 5; ++i) {
        if (!((state >> (i - 1)) & 1))
            continue;
        if (typeT && (i == 3 || i == 4))
            continue;  // the pre-ICPC dataframe has no telephone or repeat-prescription encounters
        types << QStringLiteral("'%1'").arg(i);
    }
    // No type selected restricts nothing, as with the other selections.
    if (types.isEmpty())
        return QString();
    const QString list = types.join(QLatin1Char(','));
    // A single type has three characters, such as '2', and becomes "c.EncType='2'"; two or more
    // become an In list.
    if (list.size() > 3)
        return QStringLiteral("c.EncType In (") + list + QLatin1Char(')');
    return QStringLiteral("c.EncType=") + list;
}

QString StatusCondition(const TSelection &sel)
{
    const int state = sel.setting.fNoxState;
    // States 7 and above mean all statuses; states 3, 5 and 6 combine two of them, and state 5
    // (with the unlisted 0) falls to the default.
    if (state >= 7)
        return QString();
    switch (state) {
    case 1:
        return QStringLiteral("d.Nox='1'");
    case 2:
        return QStringLiteral("d.Nox='2'");
    case 4:
        return QStringLiteral("d.Nox>'2'");
    case 3:
        return QStringLiteral("d.Nox<'3'");
    case 6:
        return QStringLiteral("d.Nox>'1'");
    default:
        return QStringLiteral("(Nox='1' Or Nox>'2')");
    }
}

namespace {

QString CertaintyCondition(const QString &column, int state)
{
    // Only states 1 and 2 restrict anything, for example giving "d.Zeker='1'".
    if (state != 1 && state != 2)
        return QString();
    return column + QStringLiteral("='%1'").arg(state);
}

}  // namespace

QString DiagnosisCertaintyCondition(const TSelection &sel)
{
    return CertaintyCondition(QStringLiteral("d.Zeker"), sel.setting.fCtDiaState);
}

QString EpisodeCertaintyCondition(const TSelection &sel)
{
    return CertaintyCondition(QStringLiteral("d.ZekEp"), sel.setting.fCtEpState);
}

QString CodeCondition(const TSelection &sel, const QString &column)
{
    const QStringList &codes = sel.setting.fIcpcList;
    if (column.isEmpty() || codes.isEmpty())
        return QString();
    // One code gives an equality or a Like; several plain codes give an In list; one wildcard
    // among several turns the whole list into an Or of single conditions, such as "(col='A01' Or
    // col Like '_31')".
    if (codes.size() == 1)
        return SingleCodeCondition(column, codes.first());
    bool anyWildcard = false;
    for (const QString &code : codes)
        anyWildcard = anyWildcard || code.startsWith(QLatin1Char('*'));
    if (!anyWildcard)
        return column + QStringLiteral(" In (") + QuotedCodeList(sel.setting.fIcpcList) + QLatin1Char(')');
    QStringList parts;
    for (const QString &code : codes)
        parts << SingleCodeCondition(column, code);
    return QLatin1Char('(') + parts.join(QStringLiteral(" Or ")) + QLatin1Char(')');
}

QString MedicationCondition(const TSelection &sel)
{
    const TSetting &s = sel.setting;
    if (s.fMedList.isEmpty())
        return QString();
    // Code type 22 selects HpkNr and 21 selects PrkNr; any other type compares GpkNr.
    QString column = QStringLiteral("m.GpkNr");
    if (s.fCodeType == 22)
        column = QStringLiteral("m.HpkNr");
    else if (s.fCodeType == 21)
        column = QStringLiteral("m.PrkNr");
    QStringList numbers;
    for (const QString &number : s.fMedList)
        numbers << SqlNumberOrQuoted(number);
    return column + QStringLiteral(" In (") + numbers.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString InvestigationCondition(const TSelection &sel)
{
    if (sel.setting.fIcpcList.isEmpty())
        return QString();
    return QStringLiteral("l.labcodeid In (") + QuotedCodeList(sel.setting.fIcpcList) + QLatin1Char(')');
}

QString ReferralCondition(const TSelection &sel)
{
    if (sel.setting.fIcpcList.isEmpty())
        return QString();
    return QStringLiteral("rf.provtyp In (") + QuotedCodeList(sel.setting.fIcpcList) + QLatin1Char(')');
}

QString PatientFilter(const TSelection &sel, int withPopulation)
{
    // withPopulation 1 adds the age and sex conditions; other values keep only the base population
    // and tranches.
    QString filter = AddAnd(BasePopulationCondition(sel), TrancheCondition(sel));
    if (withPopulation == 1)
        filter = AddAnd(filter, PopulationCondition(sel));
    return filter;
}

QString SubjectFilter(const TSelection &sel, const QString &term, TTermKind kind, int statusSwitch, int withEncounterTypes)
{
    QString filter = PatientFilter(sel, 1);
    filter = AddAnd(filter, PeriodCondition(sel));
    if (withEncounterTypes == 1)
        filter = AddAnd(filter, EncounterTypeCondition(sel));
    if (statusSwitch == 1)
        filter = AddAnd(filter, StatusCondition(sel));
    // With statusSwitch 2 the term is added as given and the certainty conditions are skipped.
    if (statusSwitch == 2)
        return AddAnd(filter, term);
    filter = AddAnd(filter, DiagnosisCertaintyCondition(sel));
    filter = AddAnd(filter, EpisodeCertaintyCondition(sel));
    // For CodeColumn the term names the column that the selected codes are matched against; for
    // Condition it is ANDed as it stands.
    return AddAnd(filter, kind == TTermKind::CodeColumn ? CodeCondition(sel, term) : term);
}
