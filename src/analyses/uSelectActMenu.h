#pragma once

// Which analyses can run: the enabled state of the analysis menus, worked out
// from the kind of code selection and the dataframe's data kinds. A pure
// function over a table of item states, so the window and the tests share it.

#include <QHash>
#include <QString>
#include <QStringList>

struct TMenuEnableInput {
    int codeCount = 0;        // number of codes in fIcpcList
    int codeType = 0;         // fCodeType
    bool medListEmpty = true; // fMedList
    QChar regType = QLatin1Char('1');
    bool medicatie = false;   // fMedicatie
    bool meetwaarden = false; // fMeetwaarden
};

struct TMenuEnableState {
    QHash<QString, bool> enabled;    // items and menus by name; an absent item counts as enabled
    QHash<QString, QString> captions; // captions the rules set (the top-20 items)
    bool sizePanelVisible = false;

    bool IsEnabled(const QString &name) const { return enabled.value(name, true); }
};

// Applies the enabling rules to the state: items the rules do not name keep
// their state; an item that follows another copies its state at that moment.
void SelectActMenu(const TMenuEnableInput &input, TMenuEnableState &state);

struct TSelection;

// The input of the rules for a selection.
TMenuEnableInput MenuEnableInput(const TSelection &selection);
// The menus as designed (every menu and item enabled unless disabled at
// design), with the rules applied for a selection: what a freshly started
// window shows for it.
TMenuEnableState MenuStateFor(const TSelection &selection);
// Enabled by the rules, and every menu above it enabled too.
bool IsItemAvailable(const TMenuEnableState &state, const QString &item);
// The caption of an item or menu without its mnemonic, as the rules leave
// it, and the captions of the menus above it ("Episodes > Comorbidity").
QString MenuCaption(const TMenuEnableState &state, const QString &item);
QString MenuPath(const TMenuEnableState &state, const QString &item);
