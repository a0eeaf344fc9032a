#pragma once

// Simulates the care of one listed patient in one dataframe and writes the
// encounters, diagnosis lines and everything attached to them.

#include "DemoModel.h"
#include "Random.h"

#include <QDate>
#include <QString>
#include <QVector>

class TRegistryWriter;
class TTableFile;
struct TFrame;

struct TDemoPatient {
    qint64 id = 0;
    int sex = 0;
    int age = 0;
    QDate momIn;
    QDate momOut;
    bool fromBlockStart = false;  // listed from the first day of the tranche
};

// How one practice (or registration year) differs from the others.
struct TPracticeStyle {
    double visits = 1;
    double drugs = 1;
    double referrals = 1;
};

class TDemoPatientWriter {
public:
    TDemoPatientWriter(TRegistryWriter &out, const TFrame &frame);

    void write(const TDemoPatient &patient, const TPracticeStyle &style, TRandom &rng);

private:
    struct TEpisode {
        const TCondition *condition;
        bool prevalent;
        bool uncertain;
        QVector<int> drugs;  // demo drug indexes for chronic treatment
        qint64 epId = 0;     // assigned when its first line is written
    };
    struct TLine {
        qint64 day;
        int episode;
        char kind;           // 'n' new acute, 'f' follow-up, 'c' chronic check, 'r' repeat prescription
        char nox = '1';
    };

    void plan(const TDemoPatient &patient, const TPracticeStyle &style, TRandom &rng);
    void addChronic(const TCondition &c, bool prevalent, qint64 start, qint64 end, const TPracticeStyle &style,
                    TRandom &rng);
    void addAcute(const TCondition &c, qint64 start, qint64 end, bool prevalent, TRandom &rng);
    void assignStatus();
    char encounterType(const QVector<TLine> &lines, int age, TRandom &rng) const;
    void writeLine(const TLine &line, qint64 contactId, bool firstOfPatient, const TDemoPatient &patient,
                   const TPracticeStyle &style, TRandom &rng);
    void writeItems(const TLine &line, const TEpisode &episode, bool firstOfPatient, qint64 diaId,
                    const QStringList &extraProcesses, TRandom &rng);
    bool writeMedication(const TLine &line, const TEpisode &episode, qint64 diaId, const TDemoPatient &patient,
                         const TPracticeStyle &style, TRandom &rng);
    QString writeInvestigation(const TLine &line, const TEpisode &episode, qint64 diaId, TRandom &rng);
    QString writeReferral(const TLine &line, const TEpisode &episode, qint64 diaId, const TPracticeStyle &style,
                          TRandom &rng);
    void prescribe(int drug, int quantity, qint64 diaId, TRandom &rng);
    QString process(const QString &chapter, const QString &number, TRandom &rng) const;
    bool isFirstLine(const TLine &line) const;

    const TFrame &fFrame;
    TTableFile &fPatients;
    TTableFile &fContacts;
    TTableFile &fLines;
    TTableFile &fItems;
    TTableFile &fReferrals;
    TTableFile *fMedication;
    TTableFile *fInvestigations;
    qint64 fContactId = 0;
    qint64 fLineId = 0;
    qint64 fEpisodeId = 0;
    qint64 fItemId = 0;
    qint64 fReferralId = 0;
    qint64 fMedicationId = 0;
    qint64 fInvestigationId = 0;
    QVector<TEpisode> fEpisodes;
    QVector<TLine> fPlan;
};
