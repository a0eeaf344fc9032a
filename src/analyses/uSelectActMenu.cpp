/*
 * Decides which main-window menus and items are enabled for a selection. MenuStateFor seeds a
 * name-to-enabled map from the menu tables, and MenuEnableInput pulls out the code count, the code
 * type, the dataframe type and the data flags. TRules then overwrites entries in a fixed order,
 * where later rules read what earlier ones wrote. IsItemAvailable, MenuCaption and MenuPath answer
 * questions about one item by walking its chain of owning menus.
 */
#include "uSelectActMenu.h"

namespace {

// Derives the code family once from the code-type range: up to 9, 10 to 19, 20 to 29 (only with a
// non-empty medication list), and 30 and up. Each family also needs at least one code. The n9 and
// n49 flags test regType.
class TRules {
public:
    TRules(const TMenuEnableInput &input, TMenuEnableState &state) : in(input), st(state)
    {
        const int c = in.codeCount;
        const int k = in.codeType;
        // A code type of 25 with an empty medication list leaves every family flag false, just as
        // having no codes does.
        icpc = c > 0 && k <= 9;
        ref = c > 0 && k >= 10 && k <= 19;
        med = c > 0 && k >= 20 && k <= 29 && !in.medListEmpty;
        lab = c > 0 && k >= 30;
        t = in.regType == QLatin1Char('t');
        n9 = in.regType != QLatin1Char('9');
        n49 = n9 && in.regType != QLatin1Char('4');
        md = in.medicatie;
        ld = in.meetwaarden;
    }

    // Every rule writes into st.enabled, and On reads the value as written so far. A Follow or On
    // test moved before its leader is set would therefore read the leader's seeded state.
    void Run()
    {
        const int c = in.codeCount;
        const int k = in.codeType;

        // 0. Every selection can be saved, and a saved one opened.
        Set({"MiFileOpenSelection", "MiFileSaveSelection"}, true);

        // 1. Patient-years and the selection dialogs of the data kinds.
        Set("MiPatYears", n49);
        Follow("MiPatStand", "MiPatYears");
        Follow("MiPatNumExpected", "MiPatYears");
        Set("MiSelMed", md);
        Set({"MiSelTest", "MiSelTestAbnormal"}, ld);
        st.sizePanelVisible = c > 0;

        // 2. The subject menus.
        if (icpc) {
            // Code type 1 keeps episodes and RFEs, code type 4 keeps RFEs only, and code type 2
            // keeps RFEs and interventions.
            Set("MiPat", false);
            Set("MiEpi", k == 1);
            Set("MiRfe", k < 5);
            Set("MiInt", k != 1 && k != 4);
            Set({"MiRef", "MiMed", "MiLab"}, false);
            st.captions[QStringLiteral("MiRfeTop")] = QStringLiteral("Concurrent top 20");
        } else {
            st.captions[QStringLiteral("MiRfeTop")] = QStringLiteral("Top 20");
            // This branch is reached without codes or with a non-ICPC code type. Code type 0 here
            // means no codes, which opens every subject menu the dataframe's data allows.
            if (k != 0) {
                Set({"MiPat", "MiEpi", "MiRfe", "MiInt"}, false);
                Set("MiRef", ref);
                Set("MiMed", med && md);
                Set("MiLab", lab && ld);
            } else {
                Set({"MiPat", "MiEpi", "MiRfe", "MiInt", "MiRef"}, true);
                Set("MiMed", md);
                Set("MiLab", ld);
            }
        }

        // 3. Captions and the menus that follow others.
        for (const char *name : {"MiIntTop", "MiHistTop", "MiRfHiTop"})
            st.captions[QString::fromLatin1(name)] = st.captions.value(QStringLiteral("MiRfeTop"));
        Follow("MiEnc", "MiPat");
        Follow("MiDia", "MiEpi");
        // History needs the episode menu and a regType of 't'.
        Set("MiHist", On("MiEpi") && t);
        Follow("MiRfHi", "MiRfe");

        // 4. Episodes.
        if (On("MiEpi")) {
            Set("MiEpiRfe", icpc);
            Set("MiEpiHist", icpc && t);
            Set("MiEpiCrossRfe", icpc && c <= 2);
            Set({"MiEpiNum", "MiEpiTop", "MiEpiTopEpititles", "MiEpiSexage"}, n9);
            Set("MiEpiSeason", n49);
            Set({"MiEpiIntEpi", "MiEpiNumPat", "MiEpiRfHi", "MiEpiDia", "MiEpiInt", "MiEpiRef", "MiEpiComEpiTitles",
                 "MiEpiComNewEpi"},
                icpc && n9);
            // Medication for episodes needs a dataframe with medication, like
            // every other medication item.
            Set("MiEpiMed", icpc && n9 && md);
            Set("MiEpiComorb2", icpc && c == 2 && n9);
            Set("MiEpiCrossRfHi", On("MiEpiCrossRfe") && n9);
            Set("MiEpiPatAll", icpc && c > 1 && n9);
            Set({"MiEpiComed", "MiEpiComedDd"}, On("MiEpiMed") && n9);
            Set({"MiEpiOtherPrev", "MiEpiOtherInc", "MiEpiNumEnc", "MiEpiDuration", "MiEpiComRfe"}, icpc);
            // Drugs per episode, and the doses of the RFE items below, read
            // the medication table: only in a dataframe that has one.
            Set("MiEpiGenericEpi", icpc && md);
            Set("MiEpiLab", icpc && ld);
            Follow("MiEpiDdEpi", "MiEpiGenericEpi");
            Follow("MiEpiDD", "MiEpiMed");
        }

        // 5. RFEs.
        if (On("MiRfe")) {
            Set({"MiRfeNumPat", "MiRfeNumEnc", "MiRfeEpi", "MiRfeDia", "MiRfeInt", "MiRfeRef"}, icpc);
            Set("MiRfeHist", icpc && t);
            Set("MiRfeLab", icpc && ld);
            Set("MiRfeMed", icpc && md);
            // This reads MiEpiMed as step 4 left it; with the episode menu off, that is MiEpiMed's
            // seeded state.
            Set("MiRfeDd", On("MiEpiMed") && md);
        }

        // 6. RFEs with history.
        if (On("MiRfeHist")) {
            RfeHistorySet();
            Set("MiRfHiDd", On("MiEpiMed") && md);
        }

        // 7. Interventions.
        if (On("MiInt")) {
            Set({"MiIntNumPat", "MiIntNumEnc", "MiIntRfe", "MiIntRfHi", "MiIntDia", "MiIntEpi"}, icpc);
            Set("MiIntHist", icpc && t);
            Set("MiIntRef", true);
            Set("MiIntLab", icpc && ld);
            Set("MiIntMed", icpc && md);
            Follow("MiIntDD", "MiIntMed");
        }

        // 8. Referrals.
        if (On("MiRef")) {
            Set({"MiRefNumPat", "MiRefNumEnc", "MiREfRfe", "MiRefRfHi", "MiRefDia", "MiRefEpi"}, ref);
            Set("MiRefHist", ref && t);
            Set("MiRefLab", ref && ld);
            Set("MiRefMed", ref && md);
            Follow("MiREfDD", "MiRefMed");
        }

        // 9. The 11-year dataframe has no RFEs, interventions or referrals.
        for (const char *name : {"MiRfe", "MiInt", "MiRef"})
            Set(name, On(name) && n9);

        // 10. Diagnoses.
        if (On("MiDia")) {
            Set({"MiDiaNumPat", "MiDiaNumEnc", "MiDiaRfe", "MiDiaRfHi", "MiDiaEpi", "MiDiaInt", "MiDiaRef"}, icpc);
            Set("MiDiaHist", icpc && t);
            Set("MiDiaLab", icpc && ld);
            Set("MiDiaMed", icpc && md);
            Follow("MiDiaDD", "MiDiaMed");
        }

        // 11. History.
        if (On("MiHist")) {
            Set({"MiHistNumPat", "MiHistNumEnc", "MiHistEpi", "MiHistDia", "MiHistInt", "MiHistRfe", "MiHistRef"},
                icpc);
            Set("MiHistLab", icpc && ld);
            Set("MiHistMed", icpc && md);
            Follow("MiHistDd", "MiHistMed");
            RfeHistorySet();
            // RfeHistorySet has just set MiRfHiMed, so this overrides what step 6 gave MiRfHiDd.
            Follow("MiRfHiDd", "MiRfHiMed");
        }

        // 12. Investigations.
        if (On("MiLab"))
            Set({"MiLabNumPat", "MiLabNumEnc", "MiLabDurationPat", "MiLabNumEncountersPat", "MiLabCoLab"}, lab);

        // 13. Medication.
        if (On("MiMed")) {
            Set({"MiMedSexage", "MiMedSexageDd", "MiMedInt", "MiMedRef"}, n9);
            Set("MiMedComedDd", med && n9);
            Set("MiMedSeasonDD", n49);
            Set({"MiMedNumPat", "MiMedNumEnc"}, med);
            Set("MiMedPatAll", med && c > 1);
            Set("MiMedLab", ld);
            Set({"MiMedDurationPat", "MiMedNumEncountersPat", "MiMedDDPat", "MiMedComed", "MiMedComedPeriod",
                 "MiMedNewPatientYear"},
                med);
        }

        // 14. Without codes no rule above reaches the RFE/history items, so
        // they keep their design state; those that read investigations or
        // prescriptions stay off on a dataframe without them.
        Set("MiRfHiLab", On("MiRfHiLab") && ld);
        Set({"MiRfHiMed", "MiRfHiDd"}, On("MiRfHiMed") && md);
    }

private:
    // Shared by steps 6 and 11. The RFE-with-history items need ICPC codes, and two of them also
    // need investigation or medication data.
    void RfeHistorySet()
    {
        Set({"MiRfHiNumPat", "MiRfHiNumEnc", "MiRfHiEpi", "MiRfHiDia", "MiRfHiInt", "MiRfHiRef"}, icpc);
        Set("MiRfHiLab", icpc && ld);
        Set("MiRfHiMed", icpc && md);
    }

    bool On(const char *name) const { return st.IsEnabled(QString::fromLatin1(name)); }
    void Set(const char *name, bool value) { st.enabled[QString::fromLatin1(name)] = value; }
    void Set(std::initializer_list<const char *> names, bool value)
    {
        for (const char *name : names)
            Set(name, value);
    }
    // Copies the leader's current state, so the leader must be set first.
    void Follow(const char *name, const char *leader) { Set(name, On(leader)); }

    const TMenuEnableInput &in;
    TMenuEnableState &st;
    bool icpc, ref, med, lab, t, n9, n49, md, ld;
};

}  // namespace

void SelectActMenu(const TMenuEnableInput &input, TMenuEnableState &state)
{
    TRules(input, state).Run();
}

// ---------------------------------------------------------------------------
// The menus of a selection

#include "analyses/uMenuTable.h"
#include "state/uSelection.h"

namespace {

QString Latin(const char *text)
{
    return QString::fromLatin1(text);
}

// The menu that holds an item, empty for a menu of the menu bar.
QString OwnerOf(const QString &item)
{
    // Returns the menu of the first non-separator item with that name. A name found only among the
    // menus gets no owner.
    for (const TMenuItemDef &def : MainMenuItems())
        if (!(def.flags & mfSeparator) && Latin(def.name) == item)
            return Latin(def.menu);
    return QString();
}

}  // namespace

TMenuEnableInput MenuEnableInput(const TSelection &selection)
{
    TMenuEnableInput input;
    const TSetting &s = selection.setting;
    const TPractice &p = selection.frame;
    input.codeCount = s.fIcpcList.size();
    input.codeType = s.fCodeType;
    input.medListEmpty = s.fMedList.isEmpty();
    input.regType = p.FRegType;
    input.medicatie = p.fMedicatie;
    input.meetwaarden = p.fMeetwaarden;
    return input;
}

TMenuEnableState MenuStateFor(const TSelection &selection)
{
    TMenuEnableState state;
    // Menus start enabled and items start at their design state, so items that no rule touches
    // keep it.
    for (const TMenuDef &def : MainMenus())
        state.enabled.insert(Latin(def.name), true);
    for (const TMenuItemDef &def : MainMenuItems())
        if (!(def.flags & mfSeparator))
            state.enabled.insert(Latin(def.name), !(def.flags & mfDisabled));
    SelectActMenu(MenuEnableInput(selection), state);
    return state;
}

bool IsItemAvailable(const TMenuEnableState &state, const QString &item)
{
    // An unknown name is unavailable. Otherwise the item and every menu above it must be enabled,
    // checked by climbing OwnerOf until a name has no owner.
    if (!state.enabled.contains(item) || !state.IsEnabled(item))
        return false;
    const QString owner = OwnerOf(item);
    return owner.isEmpty() || IsItemAvailable(state, owner);
}

QString MenuCaption(const TMenuEnableState &state, const QString &item)
{
    // A caption set by the rules wins. Otherwise the last matching table entry is used, with items
    // read after menus. The & that marks a Qt accelerator is dropped.
    QString caption = state.captions.value(item);
    if (caption.isEmpty()) {
        for (const TMenuDef &def : MainMenus())
            if (Latin(def.name) == item)
                caption = Latin(def.caption);
        for (const TMenuItemDef &def : MainMenuItems())
            if (!(def.flags & mfSeparator) && Latin(def.name) == item)
                caption = Latin(def.caption);
    }
    return caption.remove(QLatin1Char('&'));
}

QString MenuPath(const TMenuEnableState &state, const QString &item)
{
    // Joins the owners' captions from the top down, leaving out the item's own caption: an item in
    // submenu S of menu M gives "M > S", and an item of M gives "M".
    const QString owner = OwnerOf(item);
    if (owner.isEmpty())
        return QString();
    const QString above = MenuPath(state, owner);
    const QString caption = MenuCaption(state, owner);
    return above.isEmpty() ? caption : above + QStringLiteral(" > ") + caption;
}
