/*
 * Holds the fixed demo catalogues: drugs, investigation codes and provider types. Each is a
 * function-local static vector that is built once on first use and returned by reference. A drug's
 * product numbers are not stored: DrugGpk, DrugHpk and DrugPrk derive them from the drug's
 * position in DemoDrugs. DrugsOfAtc maps an ATC code back to those positions.
 */
#include "DemoCatalog.h"

const QVector<TDrug> &DemoDrugs()
{
    // The position in this list is the drug's index, and every product number is derived from it.
    // Inserting or reordering entries therefore changes the numbers of all later drugs. J01CA04
    // appears twice, as a capsule and as a suspension, so one ATC code can yield several indexes.
    static const QVector<TDrug> drugs = {
        {"C07AB02", "Metoprolol", "tablet", "100mg", 667, "st", 90, 30},
        {"C09AA02", "Enalapril", "tablet", "10mg", 1000, "st", 90, 30},
        {"C03AA03", "Hydrochlorothiazide", "tablet", "12.5mg", 500, "st", 90, 30},
        {"C08CA01", "Amlodipine", "tablet", "5mg", 1000, "st", 90, 30},
        {"A10BA02", "Metformin", "tablet", "500mg", 250, "st", 180, 60},
        {"A10BB09", "Gliclazide", "tablet", "80mg", 500, "st", 90, 60},
        {"R03AC02", "Salbutamol", "inhaler", "100mcg/dose", 25000, "st", 2, 1},
        {"R03BA02", "Budesonide", "inhaler", "200mcg/dose", 50000, "st", 2, 1},
        {"J01XE01", "Nitrofurantoin", "capsule", "100mg", 500, "st", 10, 10},
        {"J01EA01", "Trimethoprim", "tablet", "300mg", 750, "st", 3, 3},
        {"J01CA04", "Amoxicillin", "capsule", "500mg", 500, "st", 21, 21},
        {"J01CA04", "Amoxicillin", "suspension", "50mg/ml", 50, "ml", 100, 100},
        {"J01AA02", "Doxycycline", "tablet", "100mg", 1000, "st", 8, 8},
        {"N06AB05", "Paroxetine", "tablet", "20mg", 1000, "st", 90, 30},
        {"N06AB04", "Citalopram", "tablet", "20mg", 1000, "st", 90, 30},
        {"N06AB06", "Sertraline", "tablet", "50mg", 1000, "st", 90, 30},
        {"N02BE01", "Paracetamol", "tablet", "500mg", 167, "st", 100, 30},
        {"M01AE01", "Ibuprofen", "tablet", "400mg", 333, "st", 90, 30},
        {"M01AB05", "Diclofenac", "tablet", "50mg", 500, "st", 60, 30},
        {"D07AB02", "Hydrocortisone butyrate", "cream", "0.1%", 0, "g", 60, 30},
        {"D01AC02", "Miconazole", "cream", "2%", 0, "g", 30, 30},
        {"S01AA01", "Chloramphenicol", "eye drops", "0.5%", 0, "ml", 10, 10},
        {"R01AA05", "Oxymetazoline", "nasal spray", "0.05%", 0, "ml", 10, 10},
        {"C10AA01", "Simvastatin", "tablet", "20mg", 667, "st", 90, 30},
        {"C10AA05", "Atorvastatin", "tablet", "20mg", 1000, "st", 90, 30},
        {"C03CA01", "Furosemide", "tablet", "40mg", 1000, "st", 90, 30},
        {"B01AC06", "Acetylsalicylic acid", "tablet", "80mg", 1000, "st", 90, 30},
        {"C01DA08", "Isosorbide dinitrate", "tablet", "5mg", 83, "st", 50, 25},
        {"H03AA01", "Levothyroxine", "tablet", "100mcg", 667, "st", 90, 30},
        {"A02BC01", "Omeprazole", "capsule", "20mg", 1000, "st", 90, 30},
        {"A02BA02", "Ranitidine", "tablet", "150mg", 500, "st", 60, 30},
        {"N05CD07", "Temazepam", "capsule", "10mg", 500, "st", 30, 10},
        {"N05BA01", "Diazepam", "tablet", "5mg", 500, "st", 30, 10},
        {"G03AA07", "Levonorgestrel and ethinylestradiol", "tablet", "150/30mcg", 1000, "st", 63, 63},
        {"J07BB02", "Influenza vaccine", "injection", "0.5ml", 1000, "st", 1, 1},
    };
    return drugs;
}

int DrugGpk(int index)
{
    // Index 0 gives 10001; the amoxicillin suspension at index 11 gives 10012.
    return 10001 + index;
}

int DrugHpk(int index, int variant)
{
    // Two trade numbers per drug, for variants 0 and 1. Index 0 gives 100011 and 100012, and index
    // 1 gives 100021 and 100022.
    return DrugGpk(index) * 10 + 1 + variant;
}

int DrugPrk(int index)
{
    // A separate number range from the generic numbers: index 0 gives 50001.
    return 50001 + index;
}

// A linear scan that returns indexes in ascending order. It returns an empty vector when no drug
// has the code; for "J01CA04" it returns 10 and 11.
QVector<int> DrugsOfAtc(const QString &atc)
{
    QVector<int> indexes;
    const QVector<TDrug> &drugs = DemoDrugs();
    for (int i = 0; i < drugs.size(); ++i)
        if (QLatin1String(drugs[i].atc) == atc)
            indexes << i;
    return indexes;
}

const QVector<TLabCode> &DemoLabCodes()
{
    // Ids are not contiguous: 1 to 30, 100 to 109, then 5001 and 5002. Code that looks up an entry
    // by id, such as FindLab in the patient writer, must scan the list rather than index it.
    static const QVector<TLabCode> codes = {
        {1, "Haemoglobin", 'B', 'L'},
        {2, "Leukocytes", 'B', 'L'},
        {3, "Erythrocyte sedimentation rate", 'B', 'L'},
        {4, "C-reactive protein", 'B', 'L'},
        {5, "Glucose fasting", 'B', 'L'},
        {6, "HbA1c", 'B', 'L'},
        {7, "Cholesterol total", 'U', 'L'},
        {8, "HDL cholesterol", 'U', 'L'},
        {9, "LDL cholesterol", 'U', 'L'},
        {10, "Triglycerides", 'U', 'L'},
        {11, "Creatinine", 'B', 'L'},
        {12, "Potassium", 'U', 'L'},
        {13, "Sodium", 'U', 'L'},
        {14, "TSH", 'B', 'L'},
        {15, "Free T4", 'U', 'L'},
        {16, "ALAT", 'B', 'L'},
        {17, "Gamma-GT", 'B', 'L'},
        {18, "Urine dipstick nitrite", 'B', 'L'},
        {19, "Urine sediment", 'B', 'L'},
        {20, "Urine culture", 'A', 'L'},
        {21, "Lipid profile", 'A', 'L'},
        {22, "Kidney function panel", 'A', 'L'},
        {23, "Full blood count", 'A', 'L'},
        {24, "INR", 'B', 'L'},
        {25, "PSA", 'B', 'L'},
        {26, "Ferritin", 'B', 'L'},
        {27, "Vitamin B12", 'U', 'L'},
        {28, "Throat swab culture", 'A', 'L'},
        {29, "Faeces culture", 'A', 'L'},
        {30, "Pregnancy test urine", 'B', 'L'},
        {100, "ECG", 'B', 'E'},
        {101, "Spirometry", 'B', 'F'},
        {102, "Audiometry", 'B', 'F'},
        {103, "Chest X-ray", 'A', 'R'},
        {104, "X-ray lumbar spine", 'A', 'R'},
        {105, "X-ray knee", 'A', 'R'},
        {106, "Ultrasound abdomen", 'A', 'R'},
        {107, "Ankle-brachial index", 'B', 'F'},
        {108, "Exercise ECG", 'A', 'E'},
        {109, "Holter monitoring", 'A', 'E'},
        {5001, "Bleeding time (no longer offered)", 'B', 'L'},
        {5002, "Laboratory request form", 'A', 'L'},
    };
    return codes;
}

const QVector<TProviderType> &DemoProviderTypes()
{
    // Letter codes carry kind 1 and digit codes kind 2, as in the header's rule. The patient
    // writer reads the kind to choose the process number of a referral.
    static const QVector<TProviderType> types = {
        {"F", "Physiotherapist", 1},
        {"D", "Dietitian", 1},
        {"P", "Psychologist", 1},
        {"M", "Social worker", 1},
        {"W", "District nurse", 1},
        {"V", "Midwife", 1},
        {"E", "Occupational therapist", 1},
        {"L", "Podiatrist", 1},
        {"1", "Internal medicine", 2},
        {"2", "Surgery", 2},
        {"3", "Cardiology", 2},
        {"4", "Dermatology", 2},
        {"5", "Otorhinolaryngology", 2},
        {"6", "Ophthalmology", 2},
        {"7", "Neurology", 2},
        {"8", "Gynaecology", 2},
        {"9", "Orthopaedics", 2},
        {"10", "Paediatrics", 2},
        {"11", "Psychiatry", 2},
        {"12", "Urology", 2},
        {"13", "Pulmonology", 2},
        {"14", "Geriatrics", 2},
    };
    return types;
}
