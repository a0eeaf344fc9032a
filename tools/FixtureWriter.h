#pragma once

// Hand-written rows of one dataframe of the test registry. Patients,
// encounters and diagnosis lines carry explicit ids; items, prescriptions,
// investigations and referrals are numbered 1, 2, ... in the order written
// and attach to the diagnosis line written last. Every row is checked as it
// is written: encounters fall inside their patient's listing, lines point at
// an existing encounter.

#include <QDate>
#include <QHash>
#include <QString>

class TRegistryWriter;
class TTableFile;
struct TFrame;

enum TSex { Male = 0, Female = 1 };
enum TEncType : char { Office = '1', HouseCall = '2', Telephone = '3', Repeat = '4', Administrative = '5' };
enum TNox : char { N = '1', X = '2', O = '3' };
enum TItemType { Rfe = 0, Rfe2 = 1, History = 20, Intervention = 40, Intervention2 = 41 };

class TFixtureWriter {
public:
    TFixtureWriter(TRegistryWriter &out, char code);

    void patient(qint64 id, TSex sex, int age, const char *momIn, const char *momOut);
    void encounter(qint64 id, qint64 patientId, const char *date, TEncType type);
    void line(qint64 id, qint64 contactId, qint64 epId, const char *epDia, const char *dia, TNox nox,
              char zeker = '1', char zekEp = '1');
    void item(TItemType type, const char *code);
    void prescription(int gpk, int hpk, int prk, int quantity);
    void lab(int labCodeId, bool abnormal);
    void referral(const char *providerType);

private:
    struct TListing {
        QDate in;
        QDate out;
    };

    const TFrame &fFrame;
    TRegistryWriter &fOut;
    QHash<qint64, TListing> fPatients;
    QHash<qint64, qint64> fContactPatient;
    qint64 fLastLine = 0;
    qint64 fItemId = 0;
    qint64 fPrescriptionId = 0;
    qint64 fLabId = 0;
    qint64 fReferralId = 0;
};
