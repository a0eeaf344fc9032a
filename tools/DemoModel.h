#pragma once

// The epidemiology behind the demo registry: the episodes a practice sees,
// with age- and sex-specific rates, seasons, the symptoms that come first,
// and the drugs, investigations, referrals and procedures that go with them.

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

// Broad age groups 0-4, 5-14, 15-24, 25-44, 45-64, 65-74, 75+.
int BroadAgeGroup(int age);

struct TCondition {
    QString code;              // episode title
    bool chronic = false;
    // Acute: new episodes per 1000 patient-years. Chronic: patients per 1000
    // who have it when their listing starts (new cases come on top).
    std::array<double, 7> men{};
    std::array<double, 7> women{};
    double winter = 0;         // seasonal amplitude, peak in January
    int monthFrom = 0;         // when set: only in these months (1-12)
    int monthTo = 0;
    QStringList symptoms;      // component-1 codes: reasons for encounter
    double symptomFirst = 0;   // chance the first line's diagnosis is a symptom
    double followUps = 0;      // acute: mean extra lines; chronic: checks per year
    double repeats = 0;        // chronic: repeat prescriptions per year
    QStringList drugs;         // ATC codes
    double drugChance = 0;
    QVector<int> labs;         // investigation ids
    double labChance = 0;
    QStringList referrals;     // provider types
    double referChance = 0;
    QStringList processes;     // process numbers ("31", "51") typical of it
    bool administrative = false;  // mostly administrative encounters

    double rate(int sex, int age) const;
    // Relative chance of a start in this month (1-12), 0 outside the months.
    double seasonWeight(int month) const;
};

const QVector<TCondition> &DemoConditions();
// Codes seen in history items of the pre-ICPC frame besides chronic ones.
QStringList PastHistoryCodes();
