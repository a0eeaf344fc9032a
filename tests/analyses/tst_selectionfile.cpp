// Selection files: every part of a selection survives writing and reading,
// code lists keep quotes and commas, and a bad file is refused with a message
// that says where and what.

#include "TestSupport.h"

#include "analyses/uSelectionFile.h"
#include "state/uErrors.h"
#include "state/uSelectionText.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The file name passed here only labels the source, so every error message these tests expect
// starts with "test.tsel". Parsing and building run in one call, and a fault in either step
// reaches the caller as a thrown EInputError.
TSelectionRead FromText(const QString &text)
{
    return SelectionFromParts(ParseSelectionFileText(text, QStringLiteral("test.tsel")));
}

// Every part as the file writes it, the codes and their kind.
QStringList Parts(const TSelection &selection)
{
    // Two selections are compared through these string lists rather than directly. The first four
    // entries hold the dataframe, the numeric code kind and both code lists joined with '|'. After
    // them comes one text per selection part.
    QStringList parts{QString(selection.frame.FRegType), QString::number(selection.setting.fCodeType),
                      selection.setting.fIcpcList.join(QLatin1Char('|')), selection.setting.fMedList.join(QLatin1Char('|'))};
    // The loop covers every part index from 0 up to kSelectionPartCount, so a new part is compared
    // without changing this helper.
    for (int i = 0; i < kSelectionPartCount; ++i)
        parts << SelectionPartText(selection, TSelectionPart(i));
    return parts;
}

}  // namespace

class TestSelectionFile : public QObject {
    Q_OBJECT

private slots:
    // Checked once for the whole class, because every test resolves codes and tranches against the
    // test registry's dataframes.
    void initTestCase() { REQUIRE_TEST_REGISTRY(); }

    // Selections far from the defaults come back part for part, and the
    // panes they show are the same.
    void roundTrip_data()
    {
        QTest::addColumn<QChar>("dataframe");
        QTest::addColumn<QString>("codeType");
        QTest::addColumn<QStringList>("codes");
        // Each entry is split at its first '=' in roundTrip, so "ages=0-14,65+" becomes the key
        // "ages" with the value "0-14,65+".
        QTest::addColumn<QStringList>("parts");  // name=value pairs set beforehand
        // This row moves nearly every key off its default. Its code "Z'1" carries a quote, which
        // must survive both CodeListText and the file.
        QTest::newRow("icpc, women, some ages and years")
            << QChar('1') << "icpc" << QStringList{"K86", "T90", "Z'1"}
            << QStringList{"sex=female", "ages=0-14,65+", "tranches=1995,1997,1998", "status=NX",
                           "episode-certainty=certain", "diagnosis-certainty=uncertain", "encounters=O,H",
                           "from=01-03-1995", "until=01-07-2010", "top=age", "rates=years", "age-groups=broad",
                           "comorbidity-period=30", "comorbidity-side=before", "per-patient=yes", "abnormal=yes",
                           "base-population=yes"};
        QTest::newRow("practices of a multi-year frame")
            << QChar('4') << "icpc-all" << QStringList{"A31", "K86"}
            << QStringList{"tranches=2,4", "sex=male", "top=practice", "rates=patients", "comorbidity-period=total-all"};
        QTest::newRow("ATC codes, one without products")
            << QChar('1') << "atc3" << QStringList{"C07", "C09", "N02"} << QStringList{"comorbidity-period=total"};
        QTest::newRow("referrals, ICPC-2 frame") << QChar('m') << "referral-specialist" << QStringList{"3", "10"}
                                                 << QStringList{"tranches=2003", "ages=85+"};
        // An empty code type with no codes still has to round-trip for the base-population frame.
        QTest::newRow("base-population frame, no codes") << QChar('o') << "" << QStringList{} << QStringList{};
        QTest::newRow("investigations") << QChar('1') << "lab" << QStringList{"100", "6"} << QStringList{};
    }

    void roundTrip()
    {
        QFETCH(QChar, dataframe);
        QFETCH(QString, codeType);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, parts);

        // Each value is paired with an empty second string, so this selection is built without any
        // file text.
        TSelectionParts given;
        given.insert(QStringLiteral("dataframe"), {QString(dataframe), QString()});
        given.insert(QStringLiteral("code-type"), {codeType, QString()});
        given.insert(QStringLiteral("codes"), {CodeListText(codes), QString()});
        for (const QString &part : parts)
            given.insert(part.section(QLatin1Char('='), 0, 0), {part.section(QLatin1Char('='), 1), QString()});
        // This is the baseline selection. The read-back selection must match it part for part.
        const TSelectionRead made = SelectionFromParts(given);
        QCOMPARE(made.selection.setting.fIcpcList, codes);

        // The file text is written from the baseline and parsed again, exactly as a saved file
        // would be read.
        const QString text = SelectionFileText(made.selection);
        const TSelectionRead read = FromText(text);
        QCOMPARE(Parts(read.selection), Parts(made.selection));
        QCOMPARE(read.codes.labels, made.codes.labels);
        const TSetting &a = read.selection.setting;
        const TSetting &b = made.selection.setting;
        // Pane texts are derived from the selection. Comparing them catches a part that reads back
        // equal but displays differently.
        QCOMPARE(QStringList({a.fPaneDia, a.fPaneEnc, a.fPanePat, a.fPaneTranch}),
                 QStringList({b.fPaneDia, b.fPaneEnc, b.fPanePat, b.fPaneTranch}));
        // Writing the read selection must give identical text, so a second save never drifts from
        // the first.
        QCOMPARE(SelectionFileText(read.selection), text);
    }

    // The values a file holds are written as tallion-cli takes them.
    void writesReadableText()
    {
        TSelection selection = DefaultSelection(QLatin1Char('1'));
        selection.setting.fIcpcList = {QStringLiteral("K86"), QStringLiteral("a,b"), QStringLiteral("say \"x\"")};
        selection.setting.fCodeType = 1;
        selection.setting.fSexState = 2;
        // Bits 0, 1, 2 and 17 are set. The expected "ages = 0-14,85+" shows that the three
        // adjacent bits are written as one range and bit 17 as the open-ended band.
        selection.setting.fAgeState = (qint64(1) << 0) | (qint64(1) << 1) | (qint64(1) << 2) | (qint64(1) << 17);
        // The file is checked line by line, so each key must sit on its own line with spaces
        // around "=".
        const QStringList lines = SelectionFileText(selection).split(QLatin1Char('\n'));
        QVERIFY(lines.contains(QStringLiteral("format = 1")));
        QVERIFY(lines.contains(QStringLiteral("dataframe = 1")));
        QVERIFY(lines.contains(QStringLiteral("code-type = icpc")));
        // A code containing a comma is quoted, and a quote inside a code is doubled.
        QVERIFY(lines.contains(QStringLiteral("codes = K86,\"a,b\",\"say \"\"x\"\"\"")));
        QVERIFY(lines.contains(QStringLiteral("sex = female")));
        QVERIFY(lines.contains(QStringLiteral("ages = 0-14,85+")));
        // Parts left at their defaults are still written: every tranche gives "all", and the
        // period starts at the frame's first day in day-month-year form.
        QVERIFY(lines.contains(QStringLiteral("tranches = all")));
        QVERIFY(lines.contains(QStringLiteral("from = 01-01-1995")));
    }

    void codeLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        // Spaces around unquoted codes are trimmed and the empty item between two commas is
        // dropped.
        QTest::newRow("plain") << "K86, T90 ,,R74" << QStringList{"K86", "T90", "R74"};
        QTest::newRow("quoted comma") << "\"K86,T90\", A97" << QStringList{"K86,T90", "A97"};
        QTest::newRow("quote inside") << "\"Z'1\",\"say \"\"x\"\"\"" << QStringList{"Z'1", "say \"x\""};
        QTest::newRow("spaces kept in quotes") << "\" K86 \"" << QStringList{" K86 "};
        QTest::newRow("empty") << "  " << QStringList{};
    }

    void codeLists()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        QCOMPARE(ParseCodeList(text), codes);
        // The second check proves that CodeListText writes what ParseCodeList reads back
        // unchanged.
        QCOMPARE(ParseCodeList(CodeListText(codes)), codes);
    }

    // A code with a quote is found in its list; a quoted code with a comma
    // stays one code and is named as missing.
    void quotesAndCommasInFiles()
    {
        const QString head = QStringLiteral("format = 1\ndataframe = 1\ncode-type = icpc\n");
        // The quote-bearing code is found in the registry's list, and its label comes back at
        // index 0.
        const TSelectionRead read = FromText(head + QStringLiteral("codes = \"Z'1\", K86\n"));
        QCOMPARE(read.selection.setting.fIcpcList, QStringList({QStringLiteral("Z'1"), QStringLiteral("K86")}));
        QCOMPARE(read.codes.labels.value(0), QStringLiteral("Quote test"));
        try {
            FromText(head + QStringLiteral("codes = K86,\"K86,T90\"\n"));
            QFAIL("a code with a comma was accepted");
        } catch (const EInputError &error) {
            QVERIFY2(error.Message().contains(QLatin1String("test.tsel, line 4 (codes): K86,T90 not in the list")),
                     qPrintable(error.Message()));
        }
    }

    // A bad file is refused as a whole, with where and what.
    void badFiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString ok = QStringLiteral("format = 1\ndataframe = 1\n");
        // The unknown key is never reached: a newer format number is refused first.
        QTest::newRow("newer format") << "format = 2\ndataframe = 1\ncolour = red\n" << "format 2, written by a newer version";
        QTest::newRow("no format") << "dataframe = 1\n" << "not a selection file";
        QTest::newRow("unknown key") << ok + "colour = red\n" << "test.tsel, line 3: unknown key 'colour'";
        QTest::newRow("key twice") << ok + "sex = male\nsex = female\n" << "line 4: 'sex' is given twice";
        QTest::newRow("no key and value") << ok + "female\n" << "line 3: 'female' is not a line";
        QTest::newRow("unknown dataframe") << "format = 1\ndataframe = x\n" << "(dataframe): 'x' is not one of the dataframes";
        QTest::newRow("bad code") << ok + "codes = K86,Q99\n" << "(codes): Q99 not in the list of icpc of dataframe 1";
        QTest::newRow("code missing from the dataframe") << "format = 1\ndataframe = m\ncodes = K86,S88\n"
                                                         << "S88 not in the list of icpc of dataframe M";
        QTest::newRow("unknown kind") << ok + "code-type = colours\ncodes = K86\n" << "(code-type): 'colours' is not a kind";
        QTest::newRow("quote not closed") << ok + "codes = \"K86\n" << "(codes): a quote is not closed";
        QTest::newRow("bad value") << ok + "sex = other\n" << "line 3 (sex): 'other' is not one of male, female, both";
        QTest::newRow("year of another frame") << ok + "tranches = 2020\n" << "(tranches): '2020' is not one of";
        QTest::newRow("period outside the frame") << ok + "from = 01-01-1990\n" << "(from): the period must lie within";
    }

    void badFiles()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        // QFAIL runs only when nothing is thrown. The message is matched as a substring, so each
        // row pins only the fragment it lists.
        try {
            FromText(text);
            QFAIL("the file was accepted");
        } catch (const EInputError &error) {
            QVERIFY2(error.Message().contains(message), qPrintable(error.Message()));
        }
    }

    // Files on disk: written and read back; a file that is no text is
    // refused.
    void filesOnDisk()
    {
        // The folder and its files are removed when the QTemporaryDir goes out of scope.
        QTemporaryDir folder;
        const QString name = folder.filePath(QStringLiteral("women.tsel"));
        TSelection selection = DefaultSelection(QLatin1Char('m'));
        selection.setting.fSexState = 2;
        // Dataframe "m" with women only must come back part for part from a real file.
        WriteSelectionFile(name, selection);
        QCOMPARE(Parts(ReadSelectionFile(name).selection), Parts(selection));

        const QString binary = folder.filePath(QStringLiteral("binary.tsel"));
        QFile file(binary);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The explicit length of 14 writes the trailing zero byte, which a plain C-string
        // constructor would stop before.
        file.write(QByteArray("format = 1\n\xff\xfe\x00", 14));
        file.close();
        QVERIFY_THROWS_EXCEPTION(EInputError, ReadSelectionFile(binary));
        // A missing file is refused with the same exception type as a bad one.
        QVERIFY_THROWS_EXCEPTION(EInputError, ReadSelectionFile(folder.filePath(QStringLiteral("missing.tsel"))));
    }
};

QTEST_GUILESS_MAIN(TestSelectionFile)
#include "tst_selectionfile.moc"
