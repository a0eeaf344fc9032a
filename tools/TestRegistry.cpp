/*
 * Writes a small hand-made registry whose contents are known row by row. It starts with reference
 * tables of fixed rows and then writes one dataframe after another through TFixtureWriter. Each
 * frame is a set of patients, encounters, diagnosis lines with their items, prescriptions, lab
 * results and referrals, chosen to exercise a particular case. WriteTestRegistry() is the entry
 * point: it writes the reference tables, then these frames, then builds a TFixtureWriter without
 * rows for every other frame of Frames(). A TRegistryWriter accepts each table only once, so each
 * writer function can run at most once per writer.
 */
#include "TestRegistry.h"

#include "FixtureWriter.h"
#include "Frames.h"
#include "ReferenceData.h"
#include "Schema.h"
#include "TableWriter.h"

namespace {

// The same lookup as in ReferenceData.cpp but taking a QString; an unknown name yields an empty
// definition.
TTableDef RefDef(const QString &name)
{
    for (const TTableDef &def : ReferenceTableDefs())
        if (def.name == name)
            return def;
    return {};
}

TIcpcCode Icpc(const char *code, const char *title, int component)
{
    // Converts with Latin-1, and every code and title passed here is plain ASCII.
    return {QString::fromLatin1(code), QString::fromLatin1(title), component};
}

// ICPC-1 of the test registry. ICPC-2 lacks K87 and S88 (both used in
// dataframe "1") and every code without chapter.
QVector<TIcpcCode> TestIcpc1()
{
    // 30 codes in code order; "Z'1" puts a quote character into icpc1 and into no other table.
    return {
        Icpc("*30", "Medical examination/health evaluation complete", 2),
        Icpc("*50", "Medication/prescription/renewal/injection", 3),
        Icpc("*60", "Result test/procedure", 4),
        Icpc("A01", "Pain general/multiple sites", 1),
        Icpc("A03", "Fever", 1),
        Icpc("A04", "Weakness/tiredness general", 1),
        Icpc("A31", "Medical examination/health evaluation partial", 2),
        Icpc("A50", "Medication/prescription/renewal/injection", 3),
        Icpc("A60", "Result test/procedure", 4),
        Icpc("A62", "Administrative procedure", 5),
        Icpc("A63", "Follow-up encounter unspecified", 6),
        Icpc("A97", "No disease", 7),
        Icpc("H01", "Ear pain/earache", 1),
        Icpc("H71", "Acute otitis media/myringitis", 7),
        Icpc("K31", "Medical examination/health evaluation partial", 2),
        Icpc("K50", "Medication/prescription/renewal/injection", 3),
        Icpc("K86", "Hypertension uncomplicated", 7),
        Icpc("K87", "Hypertension complicated", 7),
        Icpc("L03", "Low back symptom/complaint", 1),
        Icpc("P76", "Depressive disorder", 7),
        Icpc("R05", "Cough", 1),
        Icpc("R31", "Medical examination/health evaluation partial", 2),
        Icpc("R74", "Upper respiratory infection acute", 7),
        Icpc("R78", "Acute bronchitis/bronchiolitis", 7),
        Icpc("R96", "Asthma", 7),
        Icpc("S88", "Dermatitis contact/allergic", 7),
        Icpc("T90", "Diabetes non-insulin dependent", 7),
        Icpc("U01", "Dysuria/painful urination", 1),
        Icpc("U71", "Cystitis/urinary infection other", 7),
        Icpc("Z'1", "Quote test", 1),
    };
}

QVector<TIcpcCode> TestIcpc2()
{
    QVector<TIcpcCode> codes;
    // Drops the 3 star codes plus K87, S88 and Z'1, leaving 24 of the 30 codes.
    for (const TIcpcCode &code : TestIcpc1())
        if (!code.code.startsWith(QLatin1Char('*')) && code.code != QLatin1String("K87") &&
            code.code != QLatin1String("S88") && code.code != QLatin1String("Z'1"))
            codes << code;
    return codes;
}

QVector<TIcpcCode> TestIcpct()
{
    // Written out by hand: "*31" appears here but not in icpc1, and frame "t" uses it.
    return {
        Icpc("*31", "Medical examination/health evaluation partial", 2),
        Icpc("*50", "Medication/prescription/renewal/injection", 3),
        Icpc("A03", "Fever", 1),
        Icpc("K86", "Hypertension uncomplicated", 7),
        Icpc("R05", "Cough", 1),
        Icpc("R74", "Upper respiratory infection acute", 7),
        Icpc("R78", "Acute bronchitis/bronchiolitis", 7),
        Icpc("T90", "Diabetes non-insulin dependent", 7),
    };
}

void WriteReference(TRegistryWriter &out)
{
    WriteIcpcTable(out, QStringLiteral("icpc1"), TestIcpc1());
    WriteIcpcTable(out, QStringLiteral("icpc2"), TestIcpc2());
    WriteIcpcTable(out, QStringLiteral("icpct"), TestIcpct());

    TTableFile &provider = out.create(RefDef(QStringLiteral("stam_referral_provtyp")));
    // The codes mix letters and digits, and "10" is two characters long; kind is 1 for the first
    // three rows and 2 for the specialities.
    provider.row("F", "Physiotherapist", 1);
    provider.row("D", "Dietitian", 1);
    provider.row("P", "Psychologist", 1);
    provider.row("3", "Cardiology", 2);
    provider.row("5", "Otorhinolaryngology", 2);
    provider.row("10", "Paediatrics", 2);

    TTableFile &lab = out.create(RefDef(QStringLiteral("labcode_bepaling")));
    // Of these codes, the frames below use 1, 6, 11, 12 and 103; no frame line uses 100 or 5001.
    lab.row(1, "Haemoglobin", 'B', 'L');
    lab.row(6, "HbA1c", 'A', 'L');
    lab.row(11, "Creatinine", 'U', 'L');
    lab.row(12, "Potassium", 'B', 'L');
    lab.row(100, "ECG", 'B', 'E');
    lab.row(103, "Chest X-ray", 'A', 'R');
    lab.row(5001, "Bleeding time (no longer offered)", 'B', 'L');

    TTableFile &gpk = out.create(RefDef(QStringLiteral("gpknew")));
    // gpk numbers 1001..1004 pair with prk numbers 5001..5004 and with hpk numbers made as gpk
    // times ten plus a variant, so 1001 gives 10011 and 10012.
    gpk.row(1001, "Metoprolol tablet 100mg", "C07AB02");
    gpk.row(1002, "Enalapril tablet 15mg", "C09AA02");
    gpk.row(1003, "Hydrochlorothiazide tablet 12.5mg", "C03AA03");
    gpk.row(1004, "Amoxicillin suspension 50mg/ml", "J01CA04");

    // ddd: thousandths of a defined daily dose in one unit.
    TTableFile &hpk = out.create(RefDef(QStringLiteral("hpknew")));
    hpk.row(10011, 1001, "Metoprolol tablet 100mg Medivel", "Metoprolol tartrate 100 mg", 500, "st", 0);
    hpk.row(10012, 1001, "Metoprolol tablet 100mg Orvanta", "Metoprolol tartrate 100 mg", 500, "st", 0);
    hpk.row(10021, 1002, "Enalapril tablet 15mg Medivel", "Enalapril maleate 15 mg", 1499, "st", 0);
    hpk.row(10031, 1003, "Hydrochlorothiazide tablet 12.5mg Medivel", "Hydrochlorothiazide 12.5 mg", 500, "st", 0);
    // The only trade product with dostype ml.
    hpk.row(10041, 1004, "Amoxicillin suspension 50mg/ml Medivel", "Amoxicillin 50 mg/ml", 50, "ml", 0);
    // Withdrawn from the market (mutcode 1); no prescription uses it.
    hpk.row(10022, 1002, "Enalapril tablet 15mg Orvanta", "Enalapril maleate 15 mg (withdrawn)", 1499, "st", 1);

    TTableFile &prk = out.create(RefDef(QStringLiteral("prknew")));
    prk.row(5001, 1001, "Metoprolol 100mg tablet");
    prk.row(5002, 1002, "Enalapril 15mg tablet");
    prk.row(5003, 1003, "Hydrochlorothiazide 12.5mg tablet");
    prk.row(5004, 1004, "Amoxicillin 50mg/ml suspension");

    TTableFile &atc = out.create(RefDef(QStringLiteral("atccode")));
    // Each ATC code of a gpknew row comes with all its parents of 1, 3, 4 and 5 characters, listed
    // in sorted order.
    const char *const atcRows[][2] = {
        {"C", "Cardiovascular system"}, {"C03", "Diuretics"}, {"C03A", "Low-ceiling diuretics, thiazides"},
        {"C03AA", "Thiazides, plain"}, {"C03AA03", "Hydrochlorothiazide"}, {"C07", "Beta blocking agents"},
        {"C07A", "Beta blocking agents"}, {"C07AB", "Beta blocking agents, selective"}, {"C07AB02", "Metoprolol"},
        {"C09", "Agents acting on the renin-angiotensin system"}, {"C09A", "ACE inhibitors, plain"},
        {"C09AA", "ACE inhibitors, plain"}, {"C09AA02", "Enalapril"}, {"J", "Antiinfectives for systemic use"},
        {"J01", "Antibacterials for systemic use"}, {"J01C", "Beta-lactam antibacterials, penicillins"},
        {"J01CA", "Penicillins with extended spectrum"}, {"J01CA04", "Amoxicillin"},
    };
    for (const auto &row : atcRows)
        atc.row(row[0], row[1], 0);
    // A group without any generic product, one of its codes withdrawn.
    atc.row("N", "Nervous system", 0);
    atc.row("N02", "Analgesics", 0);
    atc.row("N02B", "Other analgesics and antipyretics", 0);
    atc.row("N02BE", "Anilides", 0);
    atc.row("N02BE01", "Paracetamol", 0);
    // The only atccode row with mutcode 1; every other row has 0.
    atc.row("N02BE51", "Paracetamol, combinations", 1);

    // The standard table holds the published populations, not values made up for the test.
    WriteStandardTable(out);
}

// One-year dataframes 1995-2014: ids of 1995 from 1000000, 1996 from 2000000,
// 2014 from 20000000.
void WriteFrame1(TRegistryWriter &out)
{
    // '1' is this frame's code, and each later frame passes its own character.
    TFixtureWriter f(out, '1');
    // Ages cover band 1 (age 3), the 85+ band (age 88) and adults; 1000005 and 1000006 are listed
    // for only part of 1995.
    f.patient(1000001, Male, 45, "1995-01-01", "1996-01-01");
    f.patient(1000002, Female, 72, "1995-01-01", "1996-01-01");
    f.patient(1000003, Male, 3, "1995-01-01", "1996-01-01");
    f.patient(1000004, Female, 88, "1995-01-01", "1996-01-01");
    f.patient(1000005, Male, 30, "1995-07-01", "1996-01-01");
    f.patient(1000006, Female, 25, "1995-01-01", "1995-04-01");
    // Year y starts at (y - 1994) x 1,000,000, so 1996 starts at 2,000,000 and 2014 at 20,000,000.
    f.patient(2000001, Male, 46, "1996-01-01", "1997-01-01");
    f.patient(2000002, Female, 55, "1996-01-01", "1997-01-01");
    f.patient(2000003, Female, 8, "1996-01-01", "1997-01-01");
    f.patient(2000004, Male, 67, "1996-01-01", "1997-01-01");
    f.patient(2000005, Female, 33, "1996-03-01", "1997-01-01");
    f.patient(20000001, Female, 60, "2014-01-01", "2015-01-01");

    // 1000001: hypertension running since before 1995, acute bronchitis.
    f.encounter(1, 1000001, "1995-01-10", Office);
    // Episode 101 runs over encounters 1, 2 and 3, with status X, then O, then O.
    f.line(1, 1, 101, "K86", "K86", X);
    f.item(Rfe, "K86");
    f.item(Intervention, "K31");
    f.prescription(1001, 10011, 5001, 3);  // 3 x 500 = 1500
    f.lab(11, false);
    f.lab(12, true);
    f.encounter(2, 1000001, "1995-04-10", Repeat);
    f.line(2, 2, 101, "K86", "K86", O);
    f.item(Rfe, "K50");
    f.prescription(1002, 10021, 5002, 1);  // 1 x 1499 = 1499
    f.encounter(3, 1000001, "1995-07-10", Telephone);
    f.line(3, 3, 101, "K86", "K86", O);
    f.prescription(1001, 10011, 5001, 5);  // 5 x 500 = 2500
    // Encounter 4 is dated February, before encounters 2 and 3, so ids do not follow dates and any
    // chronology has to come from EncDatum.
    f.encounter(4, 1000001, "1995-02-20", Office);
    // Episode 102 carries R78 while this line carries R05; the same split of episode code and line
    // code recurs on the first lines of 1000002, 1000003 and 2000003.
    f.line(4, 4, 102, "R78", "R05", N);
    f.item(Rfe, "R05");
    f.item(Rfe2, "A03");
    f.item(Intervention, "*50");
    f.prescription(1004, 10041, 5004, 100);  // millilitres: no DDD weight
    f.encounter(5, 1000001, "1995-03-01", Office);
    // Only this line and the three P76 lines pass the optional trailing characters.
    f.line(5, 5, 102, "R78", "R78", X, '2');
    f.item(Rfe, "R05");
    f.lab(103, false);

    // 1000002: new hypertension in 1995 (N, X, O, O), cystitis.
    f.encounter(6, 1000002, "1995-03-15", Office);
    f.line(6, 6, 103, "K86", "K86", N);
    f.item(Rfe, "A04");
    // R96 appears as history here, but it is no episode of this patient.
    f.item(History, "R96");
    f.prescription(1003, 0, 5003, 4);  // no trade product: ddd by gpknr, 4 x 500 = 2000
    f.encounter(7, 1000002, "1995-04-15", Office);
    f.line(7, 7, 103, "K86", "K86", X);
    f.item(Intervention, "K31");
    f.lab(6, false);
    f.encounter(8, 1000002, "1995-06-15", Office);
    f.line(8, 8, 103, "K86", "K86", O);
    f.encounter(9, 1000002, "1995-09-15", HouseCall);
    f.line(9, 9, 103, "K86", "K86", O);
    // The referral codes of this frame are 3, 5, F and P, all of them rows of
    // stam_referral_provtyp.
    f.referral("3");
    // Encounter 10, dated 1995-05-02, falls between encounters 7 and 8 by date.
    f.encounter(10, 1000002, "1995-05-02", Office);
    f.line(10, 10, 104, "U71", "U01", N);
    f.item(Rfe, "U01");
    f.prescription(0, 0, 0, 10);  // pharmacy preparation without product numbers
    f.lab(1, true);

    // 1000003: a child with otitis and a cold.
    f.encounter(11, 1000003, "1995-01-20", Office);
    f.line(11, 11, 105, "H71", "H01", N);
    f.item(Rfe, "H01");
    f.item(Rfe2, "A03");
    f.item(Intervention, "A31");
    f.encounter(12, 1000003, "1995-01-30", Telephone);
    f.line(12, 12, 105, "H71", "H71", X);
    f.referral("5");
    f.encounter(13, 1000003, "1995-11-05", Office);
    f.line(13, 13, 106, "R74", "R74", N);
    f.item(Rfe, "R05");

    // 1000004: 88 years old, house calls; two episodes at one encounter.
    f.encounter(14, 1000004, "1995-02-01", HouseCall);
    f.line(14, 14, 107, "K86", "K86", X);
    f.prescription(1001, 10012, 5001, 30);  // 30 x 500 = 15000
    f.encounter(15, 1000004, "1995-08-01", HouseCall);
    f.line(15, 15, 107, "K86", "K86", O);
    // Two lines at encounter 15, on episodes 107 and 108.
    f.line(16, 15, 108, "R74", "R74", N);
    f.encounter(16, 1000004, "1995-10-01", Administrative);
    // An administrative encounter with an A97 line and an A62 reason.
    f.line(17, 16, 109, "A97", "A97", N);
    f.item(Rfe, "A62");

    // 1000005: listed from July 1995, low back pain.
    f.encounter(17, 1000005, "1995-08-14", Office);
    f.line(18, 17, 110, "L03", "L03", N);
    f.item(Rfe, "L03");
    f.referral("F");
    f.encounter(18, 1000005, "1995-09-04", Office);
    f.line(19, 18, 110, "L03", "L03", X);

    // 1000006: left in April 1995.
    f.encounter(19, 1000006, "1995-02-02", Office);
    f.line(20, 19, 111, "R74", "R74", N);
    f.item(Rfe, "R74");
    // 1995-03-03 lies inside this patient's listing, which ends on 1995-04-01.
    f.encounter(20, 1000006, "1995-03-03", Office);
    f.line(21, 20, 112, "S88", "S88", N);

    // 1996.
    f.encounter(21, 2000001, "1996-01-15", Office);
    f.line(22, 21, 113, "K86", "K86", X);
    f.item(Intervention, "K31");
    f.encounter(22, 2000001, "1996-05-15", Repeat);
    f.line(23, 22, 113, "K86", "K86", O);
    f.prescription(1002, 10021, 5002, 2);  // 2 x 1499 = 2998

    f.encounter(23, 2000002, "1996-02-10", Office);
    f.line(24, 23, 115, "T90", "T90", X);
    f.item(Rfe, "T90");
    f.item(Intervention, "*30");
    f.lab(6, true);
    f.encounter(24, 2000002, "1996-06-10", Office);
    f.line(25, 24, 115, "T90", "T90", O);
    f.encounter(25, 2000002, "1996-09-09", Office);
    // All three P76 lines carry '1' and '2' as trailing characters.
    f.line(26, 25, 116, "P76", "A04", N, '1', '2');
    f.item(Rfe, "A04");
    f.referral("P");
    f.encounter(26, 2000002, "1996-09-30", Telephone);
    f.line(27, 26, 116, "P76", "P76", X, '1', '2');
    f.encounter(27, 2000002, "1996-11-30", Office);
    f.line(28, 27, 116, "P76", "P76", O, '1', '2');

    f.encounter(28, 2000003, "1996-03-03", Office);
    f.line(29, 28, 117, "R96", "R05", N);
    f.item(Rfe, "R05");
    // An R31 intervention on the 8-year-old girl.
    f.item(Intervention, "R31");
    f.encounter(29, 2000003, "1996-12-01", Office);
    f.line(30, 29, 118, "R74", "R74", N);

    f.encounter(30, 2000004, "1996-04-04", Office);
    f.line(31, 30, 119, "K87", "K87", N);
    // The K87 episode has reason A01 and history K86.
    f.item(Rfe, "A01");
    f.item(History, "K86");
    f.encounter(31, 2000004, "1996-05-04", Office);
    f.line(32, 31, 119, "K87", "K87", X);
    f.prescription(1001, 10011, 5001, 3);  // 3 x 500 = 1500

    f.encounter(32, 2000005, "1996-06-06", Office);
    f.line(33, 32, 120, "U71", "U71", N);
    f.lab(1, false);

    // 2014.
    f.encounter(33, 20000001, "2014-03-03", Office);
    // The only patient of 2014; no patients are listed for 1997 through 2013.
    f.line(34, 33, 121, "K86", "K86", X);
    f.encounter(34, 20000001, "2014-12-12", Office);
    f.line(35, 34, 122, "R74", "R74", N);
}

// The four-year frame 1997-2000: practice k has ids from k * 10000.
void WriteFrame4(TRegistryWriter &out)
{
    TFixtureWriter f(out, '4');
    // Practice k starts at k x 10000, so ids 1..3 belong to practice 0, 10001..10002 to practice 1
    // and 20001..20002 to practice 2.
    f.patient(1, Male, 50, "1997-01-01", "2001-01-01");
    // Patient 2 leaves at the start of 1999, patient 3 after half of 1997, 10002 joins in mid-1998
    // and 20002 at the start of 1999.
    f.patient(2, Female, 30, "1997-01-01", "1999-01-01");
    f.patient(3, Female, 70, "1997-01-01", "1997-07-01");
    f.patient(10001, Male, 5, "1997-01-01", "2001-01-01");
    f.patient(10002, Female, 45, "1998-07-01", "2001-01-01");
    f.patient(20001, Female, 80, "1997-01-01", "2001-01-01");
    f.patient(20002, Male, 62, "1999-01-01", "2001-01-01");

    // Practice 0: hypertension and a repeat prescription.
    f.encounter(1, 1, "1997-02-01", Office);
    f.line(1, 1, 401, "K86", "K86", N);
    f.item(Rfe, "K86");
    f.encounter(2, 1, "1997-03-01", Office);
    f.line(2, 2, 401, "K86", "K86", X);
    f.encounter(3, 1, "1998-03-01", Repeat);
    f.line(3, 3, 401, "K86", "K86", O);
    f.prescription(1001, 10011, 5001, 3);
    f.encounter(4, 1, "2000-06-01", Office);
    f.line(4, 4, 401, "K86", "K86", O);
    // Encounter 5 is dated 1999 although its id follows the 2000 encounter 4.
    f.encounter(5, 1, "1999-01-10", Office);
    f.line(5, 5, 402, "R74", "R74", N);
    f.encounter(6, 2, "1997-11-11", Office);
    f.line(6, 6, 403, "R74", "R74", N);
    f.encounter(7, 2, "1998-05-05", Office);
    f.line(7, 7, 404, "U71", "U71", N);
    // As in frame 1, a prescription with hpk 0.
    f.prescription(1003, 0, 5003, 4);
    f.encounter(8, 3, "1997-03-03", Office);
    f.line(8, 8, 405, "K86", "K86", X);

    // Practice 1: a child's otitis and colds.
    f.encounter(9, 10001, "1997-12-12", Office);
    f.line(9, 9, 406, "H71", "H01", N);
    f.item(Rfe, "H01");
    f.encounter(10, 10001, "1997-12-20", Telephone);
    f.line(10, 10, 406, "H71", "H71", X);
    f.encounter(11, 10001, "1998-01-05", Office);
    f.line(11, 11, 407, "R74", "R74", N);
    f.encounter(12, 10001, "2000-02-02", Office);
    f.line(12, 12, 408, "R74", "R74", N);
    f.encounter(13, 10002, "1999-10-10", Office);
    f.line(13, 13, 409, "R74", "R74", N);
    f.encounter(14, 10002, "2000-03-03", Office);
    f.line(14, 14, 410, "L03", "L03", N);
    f.referral("F");

    // Practice 2: house calls for an old patient, a new diabetic.
    f.encounter(15, 20001, "1997-05-05", HouseCall);
    f.line(15, 15, 411, "K86", "K86", X);
    f.encounter(16, 20001, "1998-05-05", HouseCall);
    f.line(16, 16, 411, "K86", "K86", O);
    f.encounter(17, 20001, "1999-05-05", HouseCall);
    f.line(17, 17, 411, "K86", "K86", O);
    f.encounter(18, 20001, "2000-01-20", HouseCall);
    f.line(18, 18, 412, "R78", "R05", N);
    f.item(Rfe, "R05");
    f.encounter(19, 20002, "1999-02-02", Office);
    f.line(19, 19, 413, "T90", "T90", N);
    f.encounter(20, 20002, "1999-03-03", Office);
    f.line(20, 20, 413, "T90", "T90", X);
    f.referral("3");
}

// The pre-ICPC frame: tranche "1985-1994" holds ids below 1000000, 1995 from
// 1000000, ..., 2002 from 8000000.
void WriteFrameT(TRegistryWriter &out)
{
    TFixtureWriter f(out, 't');
    // Patients 1 and 2 fall in the 1985-1994 tranche (ids below 1,000,000); 8000001 is (2002 -
    // 1994) x 1,000,000 + 1 and belongs to 2002.
    f.patient(1, Male, 60, "1990-01-01", "1991-01-01");
    f.patient(2, Female, 40, "1985-01-01", "1986-01-01");
    f.patient(1000001, Female, 30, "1995-01-01", "1996-01-01");
    f.patient(8000001, Male, 70, "2002-01-01", "2003-01-01");

    f.encounter(1, 1, "1990-02-02", Office);
    f.line(1, 1, 901, "K86", "K86", N);
    f.item(Rfe, "K86");
    f.item(History, "T90");
    // "*31" comes from the hand-written icpct list above.
    f.item(Intervention, "*31");
    f.referral("F");
    f.encounter(2, 2, "1985-06-06", HouseCall);
    f.line(2, 2, 902, "R74", "R74", N);
    f.item(History, "K86");
    // An administrative encounter that still carries a reason for encounter.
    f.encounter(3, 1000001, "1995-03-03", Administrative);
    f.line(3, 3, 903, "R78", "R05", N);
    f.item(Rfe, "R05");
    f.encounter(4, 1000001, "1995-03-20", Office);
    f.line(4, 4, 903, "R78", "R78", X);
    f.item(Intervention, "*50");
    f.encounter(5, 8000001, "2002-11-11", Office);
    f.line(5, 5, 904, "T90", "T90", X);
}

// Malta one-year frames 2001-2005, ICPC-2: 2001 from 0, 2005 from 4000000.
void WriteFrameM(TRegistryWriter &out)
{
    TFixtureWriter f(out, 'm');
    // 4000001 is (2005 - 2001) x 1,000,000 + 1; the years 2002-2004 have no patients.
    f.patient(1, Female, 50, "2001-01-01", "2002-01-01");
    f.patient(2, Male, 20, "2001-01-01", "2002-01-01");
    // Listed only for the first half of 2005.
    f.patient(4000001, Female, 35, "2005-01-01", "2005-07-01");

    f.encounter(1, 1, "2001-05-05", Office);
    f.line(1, 1, 601, "K86", "K86", N);
    f.item(Rfe, "K86");
    f.item(Intervention, "K31");
    f.prescription(1001, 10011, 5001, 3);
    f.encounter(2, 2, "2001-08-08", Office);
    f.line(2, 2, 602, "R74", "R05", N);
    f.item(Rfe, "R05");
    f.encounter(3, 4000001, "2005-02-02", Telephone);
    f.line(3, 3, 603, "U71", "U71", N);
    f.prescription(1003, 0, 5003, 4);
}


// The 11-year frame 1995-2008 (practices of 20000 ids, medication and
// investigations): durations, intervals and doses per patient, and values
// beyond 4500 days.
void WriteFrame9(TRegistryWriter &out)
{
    TFixtureWriter f(out, '9');
    // Patients 1 and 2 span the whole frame, 14 years or 5114 days with four leap days; 20001
    // belongs to practice 1 and is listed only in 2000.
    f.patient(1, Male, 60, "1995-01-01", "2009-01-01");
    f.patient(2, Female, 50, "1995-01-01", "2009-01-01");
    f.patient(20001, Female, 30, "2000-01-01", "2001-01-01");

    f.encounter(1, 1, "1995-01-01", Office);
    f.line(1, 1, 9001, "K86", "K86", N);
    f.prescription(1001, 10011, 5001, 3);  // 1500
    f.encounter(2, 1, "1995-01-02", Office);
    f.line(2, 2, 9001, "K86", "K86", X);
    f.prescription(1001, 10011, 5001, 5);  // 2500
    f.lab(6, false);
    // From 1995-01-01 to 2008-12-30 is 5112 days, well past 4500.
    f.encounter(3, 1, "2008-12-30", Office);
    f.line(3, 3, 9001, "K86", "K86", O);
    f.prescription(1002, 10021, 5002, 1);    // 1499
    f.prescription(1004, 10041, 5004, 100);  // millilitres: 0

    f.encounter(4, 2, "2000-03-21", Office);
    f.line(4, 4, 9002, "T90", "T90", N);
    f.lab(6, true);
    f.lab(1, false);
    f.encounter(5, 2, "2000-03-22", Office);
    f.line(5, 5, 9002, "T90", "T90", X);
    f.prescription(1003, 0, 5003, 3);  // 1500
    // Same day as encounter 5, but with another episode and another encounter type.
    f.encounter(6, 2, "2000-03-22", Telephone);
    f.line(6, 6, 9003, "R74", "R74", N);
    f.prescription(1001, 10012, 5001, 3);  // 1500
    // Lab 1 recurs for patient 2 one day after its first result.
    f.lab(1, false);

    f.encounter(7, 20001, "2000-06-15", Office);
    f.line(7, 7, 9004, "U71", "U71", N);
    f.prescription(1004, 10041, 5004, 50);  // millilitres: 0
}

// Serbia 2004 (a leap year), ICPC-2: seasons on the days they turn,
// durations, intervals between episodes, and a listed patient without
// encounters.
void WriteFrameS(TRegistryWriter &out)
{
    TFixtureWriter f(out, 's');
    // Patient 3 has no encounters, and patient 4 is listed only for the first half of 2004.
    f.patient(1, Male, 40, "2004-01-01", "2005-01-01");
    f.patient(2, Female, 70, "2004-01-01", "2005-01-01");
    f.patient(3, Female, 30, "2004-01-01", "2005-01-01");
    f.patient(4, Male, 10, "2004-01-01", "2004-07-01");

    // The dates cluster on 03-21/22, 06-21, 09-22 and 12-21/22.
    f.encounter(1, 1, "2004-03-21", Office);
    f.line(1, 1, 1001, "R74", "R74", N);
    f.item(Rfe, "R05");
    f.encounter(2, 1, "2004-03-22", Office);
    f.line(2, 2, 1001, "R74", "R74", X);
    f.encounter(3, 1, "2004-06-21", Telephone);
    f.line(3, 3, 1002, "R74", "R05", N);
    f.encounter(4, 1, "2004-12-21", Office);
    f.line(4, 4, 1003, "L03", "L03", N);
    // Episode 1002, begun at encounter 3, continues as X at encounter 4 beside a new L03 episode.
    f.line(5, 4, 1002, "R74", "R74", X);

    f.encounter(5, 2, "2004-01-05", Office);
    f.line(6, 5, 1004, "K86", "K86", X);
    // Two encounters on one day: an office visit, then a house call.
    f.encounter(6, 2, "2004-01-05", HouseCall);
    f.line(7, 6, 1004, "K86", "K86", O);
    f.encounter(7, 2, "2004-09-22", Office);
    f.line(8, 7, 1004, "K86", "K86", O);
    f.line(9, 7, 1005, "T90", "T90", N);
    f.encounter(8, 2, "2004-12-22", Office);
    f.line(10, 8, 1005, "T90", "T90", X);

    // 2004-02-29 exists only because 2004 is a leap year.
    f.encounter(9, 4, "2004-02-29", Office);
    f.line(11, 9, 1006, "H71", "H71", N);
    f.encounter(10, 4, "2004-06-30", Office);
    f.line(12, 10, 1007, "R74", "R74", N);
}
// Multi-year frame "6" (practices 1997-2002): comorbidity windows, cross
// tables and the walks per episode around hypertension (K86) and upper
// respiratory infections (R74).
void WriteFrame6(TRegistryWriter &out)
{
    TFixtureWriter f(out, '6');
    // Two practices, with ids from 0 and from 10000, and every patient listed from 1997 through
    // 2002.
    f.patient(1, Male, 50, "1997-01-01", "2003-01-01");
    f.patient(2, Female, 40, "1997-01-01", "2003-01-01");
    f.patient(10001, Female, 70, "1997-01-01", "2003-01-01");
    f.patient(10002, Male, 30, "1997-01-01", "2003-01-01");
    f.patient(10003, Female, 60, "1997-01-01", "2003-01-01");

    f.encounter(1, 1, "1998-03-01", Office);
    f.line(1, 1, 601, "K86", "K86", N);
    f.item(Rfe, "K86");
    f.item(Intervention, "K31");
    f.prescription(1001, 10011, 5001, 3);  // 1500
    f.lab(6, false);
    // A second new episode at encounter 1, so one encounter opens both K86 and R74.
    f.line(2, 1, 602, "R74", "R74", N);
    f.item(Rfe, "R05");
    f.encounter(2, 1, "1998-03-20", Office);
    f.line(3, 2, 603, "T90", "T90", N);
    f.item(Rfe, "T90");
    f.prescription(1003, 0, 5003, 4);  // 2000
    f.lab(1, false);
    f.encounter(3, 1, "1998-04-10", Office);
    f.line(4, 3, 601, "K86", "K86", X);
    f.item(Intervention, "K31");
    f.prescription(1001, 10011, 5001, 5);  // 2500
    f.encounter(4, 1, "1998-06-01", Office);
    f.line(5, 4, 604, "L03", "L03", N);
    f.item(Rfe, "L03");

    f.encounter(5, 2, "1999-05-05", Office);
    f.line(6, 5, 605, "K86", "K86", N);
    f.item(Rfe, "R05");
    f.item(Intervention, "K50");
    f.item(Intervention, "KAB");  // no process number: a data fault
    f.prescription(1002, 10021, 5002, 1);  // 1499
    f.encounter(6, 2, "1999-05-05", Telephone);
    f.line(7, 6, 606, "R74", "R74", N);
    f.item(Rfe, "R05");
    // Encounter 7 comes before encounters 5 and 6 by date, and its U71 line starts with X and has
    // no N line.
    f.encounter(7, 2, "1999-04-20", Office);
    f.line(8, 7, 607, "U71", "U71", X);
    f.item(Rfe, "U01");
    f.prescription(1004, 10041, 5004, 100);  // ml: no weight

    f.encounter(8, 10001, "1998-02-02", Office);
    // Patient 10001's episodes have X lines only.
    f.line(9, 8, 608, "T90", "T90", X);
    f.encounter(9, 10001, "2000-01-10", Office);
    f.line(10, 9, 609, "R74", "R74", X);
    // K86 as a reason on an R74 line.
    f.item(Rfe, "K86");

    f.encounter(10, 10002, "2001-07-07", Office);
    f.line(11, 10, 610, "R74", "R74", N);
    f.item(Rfe, "R05");
    // Two reasons on the same line.
    f.item(Rfe, "K86");
    f.item(Intervention, "R31");
    f.encounter(11, 10002, "2001-07-21", Office);
    f.line(12, 11, 610, "R74", "R74", X);
    f.item(Intervention, "R31");
    f.item(Intervention, "A50");

    f.encounter(12, 10003, "2002-02-02", Office);
    f.line(13, 12, 611, "K86", "K86", X);
}

}  // namespace

// Dataframe "j": the sex-age distributions. One-year frames: a woman of 67
// listed in all three years (ids 1, 100001, 200001), a man of 40 in 1996
// and 1997 with two lines at one encounter, a woman of 42 in 1997 and 1998,
// a boy of 8 in 1996, and a man of 41 listed half of 1996 without
// encounters.
void WriteFrameJ(TRegistryWriter &out)
{
    TFixtureWriter f(out, 'j');
    // Ids step by 100,000 per year: 1996 from 0, 1997 from 100000, 1998 from 200000; the woman
    // keeps age 67 in all three years.
    f.patient(1, Female, 67, "1996-01-01", "1997-01-01");
    f.patient(2, Male, 40, "1996-01-01", "1997-01-01");
    f.patient(4, Male, 8, "1996-01-01", "1997-01-01");
    // Listed from 1996-01-01 to 1996-07-01, half a year, and never seen.
    f.patient(5, Male, 41, "1996-01-01", "1996-07-01");
    f.patient(100001, Female, 67, "1997-01-01", "1998-01-01");
    f.patient(100002, Male, 40, "1997-01-01", "1998-01-01");
    f.patient(100003, Female, 42, "1997-01-01", "1998-01-01");
    f.patient(200001, Female, 67, "1998-01-01", "1999-01-01");
    f.patient(200003, Female, 42, "1998-01-01", "1999-01-01");

    // Episode 701 in 1996 and episode 711 in 1997 belong to the same woman under two ids.
    f.encounter(1, 1, "1996-03-01", Office);
    f.line(1, 1, 701, "K86", "K86", N);
    f.encounter(2, 1, "1996-09-01", Office);
    f.line(2, 2, 701, "K86", "K86", X);
    f.encounter(3, 100001, "1997-03-01", Office);
    f.line(3, 3, 711, "K86", "K86", X);
    f.encounter(4, 200001, "1998-03-01", Office);
    f.line(4, 4, 702, "R74", "R74", N);
    f.item(Rfe, "R05");
    f.encounter(5, 2, "1996-05-01", Office);
    f.line(5, 5, 703, "R74", "R74", N);
    f.item(Rfe, "R05");
    // The man of 40 has two lines, on episodes 703 and 704, at encounter 5.
    f.line(6, 5, 704, "K86", "K86", N);
    f.encounter(6, 100002, "1997-05-01", Office);
    f.line(7, 6, 714, "K86", "K86", X);
    f.encounter(7, 100003, "1997-06-01", Office);
    f.line(8, 7, 705, "K86", "K86", N);
    f.encounter(8, 200003, "1998-06-01", HouseCall);
    f.line(9, 8, 715, "K86", "K86", X);
    f.encounter(9, 4, "1996-02-01", Office);
    f.line(10, 9, 706, "R74", "R74", N);
    f.item(Rfe, "R05");
    f.encounter(10, 100001, "1997-10-01", Office);
    // Continues episode 711 with status O.
    f.line(11, 10, 711, "K86", "K86", O);
}

// Poland 1998-1999 (ids of 1998 from 1, of 1999 from 100000), ICPC-1 without
// medication or investigations: codes that look like statement text. "m.1",
// "l.1", "rf.1" and "itr.1" carry the aliases of the medication,
// investigation, referral and item tables; the others carry quotes,
// backslashes, comment markers and semicolons. None of them is in icpc1.
void WriteFrameP(TRegistryWriter &out)
{
    TFixtureWriter f(out, 'p');
    f.patient(1, Female, 40, "1998-01-01", "1999-01-01");
    f.patient(2, Male, 60, "1998-01-01", "1999-01-01");
    f.patient(100001, Female, 41, "1999-01-01", "2000-01-01");

    f.encounter(1, 1, "1998-03-02", Office);
    // m.1 stands both as episode code and as line code.
    f.line(1, 1, 801, "m.1", "m.1", N);
    f.item(Rfe, "l.1");
    f.item(Intervention, "K50");
    f.encounter(2, 1, "1998-09-01", Office);
    f.line(2, 2, 801, "m.1", "m.1", X);
    f.referral("F");
    f.encounter(3, 2, "1998-04-01", Office);
    f.line(3, 3, 802, "l.1", "l.1", N);
    f.line(4, 3, 803, "rf.1", "rf.1", N);
    f.encounter(4, 100001, "1999-02-01", Office);
    f.line(5, 4, 804, "itr.1", "itr.1", N);
    // Every code here has at most 8 characters, the VARCHAR(8) of the code columns; "a' Or 1#" is
    // exactly 8.
    f.line(6, 4, 805, "a' Or 1#", "a' Or 1#", N);
    // The string holds a single backslash, which put() doubles in the TSV file.
    f.item(Rfe, "b\\';--");
    f.line(7, 4, 806, "c/*;*/", "c/*;*/", N);
    // A provider code containing a double quote and a backquote, which is not a row of
    // stam_referral_provtyp.
    f.referral("d\"`;#");
    f.encounter(5, 100001, "1999-05-01", HouseCall);
    f.line(8, 5, 805, "a' Or 1#", "a' Or 1#", X);
    // K86, a real icpc1 code, sits beside the statement-like codes.
    f.line(9, 5, 807, "K86", "K86", N);
}

void WriteTestRegistry(TRegistryWriter &out)
{
    // Reference tables come first; the order of these calls is also the order of tables in
    // schema.sql and load.sql.
    WriteReference(out);
    WriteFrame1(out);
    WriteFrameT(out);
    WriteFrame4(out);
    WriteFrameM(out);
    WriteFrame9(out);
    WriteFrameS(out);
    WriteFrameJ(out);
    WriteFrame6(out);
    WriteFrameP(out);
    // Frames written above already have a patient table and are skipped, which also keeps create()
    // from throwing on a second write; every other frame gets a TFixtureWriter that adds no rows.
    for (const TFrame &frame : Frames())
        if (!out.has(QStringLiteral("patient") + frame.suffix()))
            TFixtureWriter(out, frame.code);
}
