/*
 * Checks and writes hand-written test rows of one frame into tables named by base name plus the
 * frame suffix. Malformed dates throw invalid_argument and broken references throw logic_error, so
 * a fixture stops at its first bad row. Calls must come in dependency order: a patient before its
 * encounters, an encounter before its lines, and a line before the items, prescriptions, labs and
 * referrals that attach to it.
 */
#include "FixtureWriter.h"

#include "Frames.h"
#include "Schema.h"
#include "TableWriter.h"

#include <stdexcept>

namespace {

QDate Day(const char *text)
{
    const QDate date = QDate::fromString(QLatin1String(text), Qt::ISODate);
    if (!date.isValid())
        throw std::invalid_argument(std::string("bad fixture date ") + text);
    return date;
}

void Require(bool condition, const QString &message)
{
    if (!condition)
        throw std::logic_error(message.toStdString());
}

}  // namespace

TFixtureWriter::TFixtureWriter(TRegistryWriter &out, char code) : fFrame(Frame(code)), fOut(out)
{
    for (const TTableDef &def : DataTableDefs(fFrame))
        out.create(def);
}

void TFixtureWriter::patient(qint64 id, TSex sex, int age, const char *momIn, const char *momOut)
{
    const QDate in = Day(momIn);
    const QDate out = Day(momOut);
    // Listings are half-open like the frame period, so out may equal dateMax, the first day after
    // the period.
    Require(in < out && in >= fFrame.dateMin && out <= fFrame.dateMax,
            QStringLiteral("patient %1 listed outside the period").arg(id));
    fPatients.insert(id, {in, out});
    fOut.table(QStringLiteral("patient") + fFrame.suffix()).row(id, int(sex), age, in, out);
}

void TFixtureWriter::encounter(qint64 id, qint64 patientId, const char *date, TEncType type)
{
    const QDate day = Day(date);
    Require(fPatients.contains(patientId), QStringLiteral("encounter %1 without patient").arg(id));
    const TListing listing = fPatients.value(patientId);
    // The listing's out day is excluded: with in 2001-01-01 and out 2002-01-01, an encounter dated
    // 2002-01-01 throws.
    Require(day >= listing.in && day < listing.out, QStringLiteral("encounter %1 outside the listing").arg(id));
    fContactPatient.insert(id, patientId);
    fOut.table(QStringLiteral("contact") + fFrame.suffix()).row(id, patientId, day, char(type));
}

void TFixtureWriter::line(qint64 id, qint64 contactId, qint64 epId, const char *epDia, const char *dia, TNox nox,
                          char zeker, char zekEp)
{
    Require(fContactPatient.contains(contactId), QStringLiteral("line %1 without encounter").arg(id));
    // Later items, prescriptions, labs and referrals attach to this id; the fLastLine > 0 checks
    // treat 0 as no line yet.
    fLastLine = id;
    fOut.table(QStringLiteral("diaregel") + fFrame.suffix()).row(id, contactId, epId, epDia, dia, char(nox), zeker, zekEp);
}

void TFixtureWriter::item(TItemType type, const char *code)
{
    Require(fLastLine > 0, QStringLiteral("item before any line"));
    // Pre-increment numbers each table's rows from 1.
    fOut.table(QStringLiteral("item") + fFrame.suffix()).row(++fItemId, fLastLine, int(type), code);
}

void TFixtureWriter::prescription(int gpk, int hpk, int prk, int quantity)
{
    // Only frames with the medication flag accept prescriptions; lab likewise needs the
    // investigations flag.
    Require(fFrame.medication && fLastLine > 0, QStringLiteral("prescription without line or table"));
    fOut.table(QStringLiteral("medicat") + fFrame.suffix()).row(++fPrescriptionId, fLastLine, gpk, hpk, prk, quantity);
}

void TFixtureWriter::lab(int labCodeId, bool abnormal)
{
    Require(fFrame.investigations && fLastLine > 0, QStringLiteral("investigation without line or table"));
    fOut.table(QStringLiteral("labtable") + fFrame.suffix()).row(++fLabId, fLastLine, labCodeId, abnormal ? 1 : 0);
}

void TFixtureWriter::referral(const char *providerType)
{
    Require(fLastLine > 0, QStringLiteral("referral before any line"));
    fOut.table(QStringLiteral("referral") + fFrame.suffix()).row(++fReferralId, fLastLine, providerType);
}
