// Menu enabling: which analyses can run for a dataframe and a code selection.

#include "analyses/uSelectActMenu.h"

#include <QtTest>

// Checks SelectActMenu, which turns a TMenuEnableInput built from a dataframe letter and a code
// selection into a TMenuEnableState of enabled items, captions and size-panel visibility.
// rules_data gives one row per case: the items that must be on, the items that must be off, the
// caption all four top items must show and whether the panel shows. rules builds the input from a
// row, runs SelectActMenu on a fresh state and checks each expectation. Items a row names in
// neither list are not checked. unnamedItemsKeepTheirState passes in a state that already holds a
// value and checks that items the rules skip keep it.
class TestSelectActMenu : public QObject {
    Q_OBJECT

private slots:
    // Columns: the dataframe letter, the selection's code type and code count, whether a drug list
    // exists, space-separated item names expected on and off, the caption expected on the four top
    // items, and whether the size panel shows. An empty on or off list means nothing is checked
    // that way.
    void rules_data()
    {
        QTest::addColumn<QString>("dataframe");
        QTest::addColumn<int>("codeType");
        QTest::addColumn<int>("codes");
        QTest::addColumn<bool>("medList");
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("off");
        QTest::addColumn<QString>("topCaption");
        QTest::addColumn<bool>("panel");

        QTest::newRow("1, nothing selected")
            << "1" << 0 << 0 << false
            << "MiPat MiEnc MiEpi MiDia MiRfe MiInt MiRef MiMed MiLab MiEpiTop MiEpiNum MiEpiSeason MiPatYears "
               "MiPatStand MiSelMed MiSelTest MiSelTestAbnormal MiIntRef MiMedSexage MiMedLab MiMedSeasonDD"
            << "MiHist MiEpiMed MiEpiRfe MiEpiComorb2 MiEpiDuration MiRfeNumPat MiIntNumPat MiRefNumPat MiMedNumPat "
               "MiLabNumPat MiDiaNumPat"
            << "Top 20" << false;
        // These three rows tell one, two and three episodes apart. MiEpiComorb2 is on only with
        // two. MiEpiCrossRfe is on with one or two but off with three. MiEpiPatAll is on with two
        // or three but off with one.
        QTest::newRow("1, two episodes")
            << "1" << 1 << 2 << false
            << "MiEpi MiDia MiRfe MiEpiComorb2 MiEpiMed MiEpiDD MiEpiComed MiEpiRfe MiEpiCrossRfe MiEpiCrossRfHi "
               "MiEpiPatAll MiEpiLab MiEpiDuration MiEpiDdEpi MiRfeNumPat MiRfeMed MiRfeDd MiDiaNumPat MiDiaMed MiDiaDD"
            << "MiPat MiEnc MiInt MiRef MiMed MiLab MiHist MiEpiHist MiRfeHist MiDiaHist"
            << "Concurrent top 20" << true;
        QTest::newRow("1, one episode") << "1" << 1 << 1 << false << "MiEpiCrossRfe MiEpiComNewEpi"
                                        << "MiEpiComorb2 MiEpiPatAll" << "Concurrent top 20" << true;
        QTest::newRow("1, three episodes") << "1" << 1 << 3 << false << "MiEpiPatAll"
                                           << "MiEpiComorb2 MiEpiCrossRfe MiEpiCrossRfHi" << "Concurrent top 20"
                                           << true;
        // On dataframe t an episode selection turns the history items on and the drug and lab
        // items off; rules sets neither medicatie nor meetwaarden for t.
        QTest::newRow("t, one episode")
            << "t" << 1 << 1 << false << "MiHist MiEpiHist MiRfeHist MiDiaHist MiHistNumPat MiRfHiNumPat MiEpiRfe"
            << "MiEpiMed MiEpiDD MiEpiComed MiEpiLab MiSelMed MiSelTest MiRfeMed MiDiaMed MiHistMed MiRfHiMed"
            << "Concurrent top 20" << true;
        QTest::newRow("t, nothing selected") << "t" << 0 << 0 << false << "MiEpi MiHist MiEpiTop MiPatYears"
                                             << "MiMed MiLab MiSelMed MiSelTest" << "Top 20" << false;
        QTest::newRow("4, nothing selected") << "4" << 0 << 0 << false << "MiMed MiEpiTop MiEpiNum MiMedSexage"
                                             << "MiPatYears MiPatStand MiPatNumExpected MiEpiSeason MiLab "
                                                "MiMedSeasonDD MiMedLab MiSelTest"
                                             << "Top 20" << false;
        QTest::newRow("9, nothing selected")
            << "9" << 0 << 0 << false << "MiEpi MiDia MiMed MiLab MiPat"
            << "MiRfe MiInt MiRef MiEpiTop MiEpiNum MiEpiSexage MiEpiSeason MiPatYears MiMedSexage MiMedInt"
            << "Top 20" << false;
        QTest::newRow("9, two episodes") << "9" << 1 << 2 << false
                                         << "MiEpiRfe MiEpiDuration MiEpiGenericEpi MiEpiOtherPrev MiEpiLab"
                                         << "MiEpiComorb2 MiEpiMed MiEpiPatAll MiEpiDia MiRfe MiInt MiEpiTop"
                                         << "Concurrent top 20" << true;
        QTest::newRow("1, intervention without chapter")
            << "1" << 2 << 1 << false << "MiRfe MiInt MiIntNumPat MiIntRef MiIntMed MiIntDD MiRfeMed"
            << "MiEpi MiDia MiPat MiRef MiMed MiLab" << "Concurrent top 20" << true;
        QTest::newRow("1, intervention with chapter") << "1" << 3 << 1 << false << "MiInt MiRfe" << "MiEpi MiDia"
                                                      << "Concurrent top 20" << true;
        QTest::newRow("1, all codes") << "1" << 4 << 1 << false << "MiRfe MiRfeNumEnc" << "MiInt MiEpi"
                                      << "Concurrent top 20" << true;
        QTest::newRow("1, referrals") << "1" << 10 << 1 << false
                                      << "MiRef MiRefNumPat MiRefMed MiREfDD MiRefLab MiREfRfe"
                                      << "MiRefHist MiEpi MiPat MiRfe MiInt MiMed MiLab" << "Top 20" << true;
        QTest::newRow("t, specialists") << "t" << 12 << 1 << false << "MiRef MiRefHist"
                                        << "MiRefMed MiRefLab MiREfDD" << "Top 20" << true;
        // With an empty on list, this row only checks that the referral and episode items are off.
        QTest::newRow("9, primary care") << "9" << 11 << 1 << false << "" << "MiRef MiEpi" << "Top 20" << true;
        // Drug rows depend on medList. With a list, the drug items are on. With the same code type
        // and no list (the drugs without numbers row), MiMed stays off.
        QTest::newRow("1, one drug") << "1" << 20 << 1 << true
                                     << "MiMed MiMedNumPat MiMedNumEnc MiMedComedDd MiMedDurationPat MiMedLab"
                                     << "MiMedPatAll MiRef MiEpi MiLab" << "Top 20" << true;
        QTest::newRow("1, two drugs") << "1" << 23 << 2 << true << "MiMed MiMedPatAll" << "" << "Top 20" << true;
        QTest::newRow("1, drugs without numbers") << "1" << 20 << 2 << false << "" << "MiMed MiEpi" << "Top 20"
                                                  << true;
        QTest::newRow("t, drugs") << "t" << 20 << 1 << true << "" << "MiMed" << "Top 20" << true;
        QTest::newRow("1, investigations") << "1" << 30 << 1 << false
                                           << "MiLab MiLabNumPat MiLabNumEnc MiLabDurationPat MiLabCoLab"
                                           << "MiMed MiRef MiEpi" << "Top 20" << true;
        QTest::newRow("4, lab tests") << "4" << 31 << 1 << false << "" << "MiLab" << "Top 20" << true;
        // Code type 32 with no codes: every item listed is off, the panel is hidden and the
        // captions are still Top 20.
        QTest::newRow("1, kind 32 without codes") << "1" << 32 << 0 << false << ""
                                                  << "MiPat MiEpi MiRfe MiInt MiRef MiMed MiLab" << "Top 20" << false;
    }

    void rules()
    {
        QFETCH(QString, dataframe);
        QFETCH(int, codeType);
        QFETCH(int, codes);
        QFETCH(bool, medList);
        QFETCH(QString, on);
        QFETCH(QString, off);
        QFETCH(QString, topCaption);
        QFETCH(bool, panel);

        TMenuEnableInput input;
        // Only the first character of the dataframe column is used as regType.
        input.regType = dataframe.at(0);
        input.codeType = codeType;
        input.codeCount = codes;
        // The row says whether a list exists; the input field holds the opposite.
        input.medListEmpty = !medList;
        // Both flags follow from the letter alone. For 4, medicatie is true and meetwaarden false.
        // For 9, both are true. For t, both are false.
        input.medicatie = QStringLiteral("1469mn").contains(input.regType);
        input.meetwaarden = QStringLiteral("169").contains(input.regType);

        // A fresh state for each row, so nothing set by an earlier row carries over into these
        // checks.
        TMenuEnableState state;
        SelectActMenu(input, state);
        // The item name goes into the failure message, so a failing row tells which item broke.
        for (const QString &name : on.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QVERIFY2(state.IsEnabled(name), qPrintable(name + QStringLiteral(" should be enabled")));
        for (const QString &name : off.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QVERIFY2(!state.IsEnabled(name), qPrintable(name + QStringLiteral(" should be disabled")));
        // All four top items must carry the row's caption, so a rule that set only some of them
        // would fail here.
        for (const char *item : {"MiRfeTop", "MiIntTop", "MiHistTop", "MiRfHiTop"})
            QCOMPARE(state.captions.value(QString::fromLatin1(item)), topCaption);
        QCOMPARE(state.sizePanelVisible, panel);
    }

    // Items the rules do not name keep their state from the last run.
    void unnamedItemsKeepTheirState()
    {
        TMenuEnableState state;
        state.enabled.insert(QStringLiteral("MiEpiTop"), false);
        TMenuEnableInput input;
        // Code type 3 with one code matches the intervention-with-chapter row above, where MiEpi
        // must be off. regType is left unset here.
        input.codeType = 3;
        input.codeCount = 1;
        SelectActMenu(input, state);  // episodes off: their items are left alone
        QVERIFY(!state.IsEnabled(QStringLiteral("MiEpi")));
        QVERIFY(!state.IsEnabled(QStringLiteral("MiEpiTop")));
    }
};

// Runs without a GUI application; the test builds no widgets, only the two input and state
// structures.
QTEST_GUILESS_MAIN(TestSelectActMenu)
#include "tst_selectactmenu.moc"
