// The spreadsheet writer and the table export: the records byte for byte,
// the code page, NULL cells, the 65535-row cut, table names that the
// registry does not hold, and a file that LibreOffice reads back.

#include "TestSupport.h"

#include "analyses/uExcelStream.h"
#include "analyses/uTableExport.h"
#include "data/Datamod.h"
#include "state/uErrors.h"

#include <QBuffer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace {

// Each int is cast to char, so byte values 0x80-0xFF can be written as plain numbers.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(static_cast<char>(v));
    return bytes;
}

// One record of the file: its id, and its payload without the four header bytes.
struct TRecord {
    quint16 id = 0;
    QByteArray data;
};

// Splits a file into its records; fails on a record that runs past the end.
QVector<TRecord> Records(const QByteArray &file, bool *whole)
{
    // Each record is a little-endian 16-bit id, then a 16-bit payload length, then the payload;
    // the EOF record 0A 00 00 00 has id 0x000A and length 0. When a header or a payload is cut
    // off, parsing stops and *whole is set false.
    QVector<TRecord> records;
    int at = 0;
    *whole = true;
    while (at < file.size()) {
        if (at + 4 > file.size()) {
            *whole = false;
            break;
        }
        const quint16 id = qFromLittleEndian<quint16>(file.constData() + at);
        const quint16 length = qFromLittleEndian<quint16>(file.constData() + at + 2);
        if (at + 4 + length > file.size()) {
            *whole = false;
            break;
        }
        records.push_back({id, file.mid(at + 4, length)});
        at += 4 + length;
    }
    return records;
}

quint16 Word(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint16>(data.constData() + offset);
}

double NumberValue(const TRecord &record)
{
    // A NUMBER payload holds row, column and format, two bytes each, then the 8-byte double at
    // offset 6. memcpy turns the bits into the value.
    const quint64 bits = qFromLittleEndian<quint64>(record.data.constData() + 6);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The cells of a worksheet as text, row by row ("" where a row has no cell).
QVector<QStringList> Cells(const QVector<TRecord> &records)
{
    QVector<QStringList> rows;
    for (const TRecord &r : records) {
        // Only LABEL (0x0204) and NUMBER (0x0203) records hold cells; BOF, EOF and the rest are
        // skipped.
        if (r.id != 0x0204 && r.id != 0x0203)
            continue;
        const int row = Word(r.data, 0);
        const int col = Word(r.data, 2);
        // Rows and columns grow on demand, so cells can come in any order; the gaps stay empty
        // strings.
        while (rows.size() <= row)
            rows.push_back({});
        while (rows[row].size() <= col)
            rows[row].push_back({});
        // A label stores its byte length at offset 6 and its text from offset 8, one byte per
        // character. A number is printed with QString::number, so 2.0 reads "2".
        rows[row][col] = r.id == 0x0204 ? QString::fromLatin1(r.data.mid(8, Word(r.data, 6)))
                                        : QString::number(NumberValue(r));
    }
    return rows;
}

QByteArray ReadAll(const QString &fileName)
{
    QFile file(fileName);
    // A file that cannot be opened reads as empty, and Records then yields no record.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestExcelStream : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void recordsByteForByte();
    void labelText_data();
    void labelText();
    void nullCellsAndFloats();
    void rowsBeyondTheSheetAreCut();
    void tableNamesOutsideTheRegistry_data();
    void tableNamesOutsideTheRegistry();
    void tableExportReadsBack();
    void aFailedWriteSaysTheFileIsIncomplete();
    void libreOfficeReadsTheFile();

private:
    // Holds every file the slots write, and goes away with the test object.
    QTemporaryDir fDir;
};

void TestExcelStream::initTestCase()
{
    QVERIFY(fDir.isValid());
    REQUIRE_TEST_REGISTRY();
}

void TestExcelStream::recordsByteForByte()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(XlsWriteBof(buffer, 0));
    QVERIFY(XlsWriteLabel(buffer, 2, 1, QString(300, QLatin1Char('x'))));
    QVERIFY(XlsWriteNumber(buffer, 3, 258, 1.5));
    QVERIFY(XlsWriteEof(buffer));
    const QByteArray out = buffer.data();

    // BOF: id 0x0809 and payload length 8, followed by its eight payload bytes.
    QCOMPARE(out.left(12), Bytes({0x09, 0x08, 0x08, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00}));
    // LABEL: id, length 308, row 1, column 2, format 0, 300 characters.
    QCOMPARE(out.mid(12, 12), Bytes({0x04, 0x02, 0x34, 0x01, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x2C, 0x01}));
    QCOMPARE(out.mid(24, 300), QByteArray(300, 'x'));
    // NUMBER: id, length 14, row 258, column 3, format 0, 1.5 as a little-endian double.
    QCOMPARE(out.mid(324, 18), Bytes({0x03, 0x02, 0x0E, 0x00, 0x02, 0x01, 0x03, 0x00, 0x00, 0x00,
                                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F}));
    QCOMPARE(out.mid(342), Bytes({0x0A, 0x00, 0x00, 0x00}));
    // 12 for BOF, 4 + 308 for the label, 18 for the number and 4 for EOF: 346 bytes.
    QCOMPARE(out.size(), 12 + 312 + 18 + 4);
}

void TestExcelStream::labelText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << "Otitis" << QByteArray("Otitis");
    QTest::newRow("latin-1 letters") << QStringLiteral("caf\u00e9 \u00fc") << Bytes({'c', 'a', 'f', 0xE9, ' ', 0xFC});
    // Windows-1252 puts the euro sign at 0x80, the em dash at 0x97 and S with caron at 0x8A.
    QTest::newRow("code page 0x80-0x9f") << QStringLiteral("\u20ac\u2014\u0160") << Bytes({0x80, 0x97, 0x8A});
    QTest::newRow("outside the code page") << QStringLiteral("\u0100\u03a9\u5b57") << QByteArray("???");
    // The emoji is two UTF-16 units in the QString, yet it must give only one "?".
    QTest::newRow("one ? per character beyond the BMP") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
    // U+0081 has no place in the code page, so it gives "?" even though it is below 0x100.
    QTest::newRow("C1 control") << QStringLiteral("\u0081") << QByteArray("?");
}

void TestExcelStream::labelText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(XlsLabelBytes(text), bytes);
    // Whatever the length of the input, a label is cut to kXlsMaxLabelChars bytes.
    QCOMPARE(XlsLabelBytes(QString(70000, QLatin1Char('a'))).size(), kXlsMaxLabelChars);
}

void TestExcelStream::nullCellsAndFloats()
{
    QSqlQuery query(Dm().Connection());
    // The four columns are a typed numeric null, a double, an untyped null and a string.
    QVERIFY(query.exec(QStringLiteral("select cast(null as signed) as n, 2.75e0 as f, null as t, 'a' as s")));
    QFile file(fDir.filePath(QStringLiteral("null.xls")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(WriteResultToXls(query, file), 1);
    file.close();
    bool whole = false;
    const QVector<TRecord> records = Records(ReadAll(file.fileName()), &whole);
    QVERIFY(whole);
    // BOF, four header labels, four cells, EOF.
    QCOMPARE(records.size(), 10);
    // The numeric null is written as a NUMBER of 0.0.
    QCOMPARE(records[5].id, quint16(0x0203));
    QCOMPARE(records[5].data.size(), 14);
    QCOMPARE(NumberValue(records[5]), 0.0);
    QCOMPARE(records[6].id, quint16(0x0203));
    QCOMPARE(NumberValue(records[6]), 2.75);
    // The untyped null becomes an empty LABEL, with text length 0.
    QCOMPARE(records[7].id, quint16(0x0204));
    QCOMPARE(Word(records[7].data, 6), quint16(0));
    QCOMPARE(records.last().id, quint16(0x000A));
}

void TestExcelStream::rowsBeyondTheSheetAreCut()
{
    QSqlQuery query(Dm().Connection());
    // Forward-only keeps QSqlQuery from caching the 70000 rows.
    query.setForwardOnly(true);
    QVERIFY2(query.exec(QStringLiteral("select seq from seq_1_to_70000")), qPrintable(query.lastError().text()));
    QFile file(fDir.filePath(QStringLiteral("cut.xls")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The writer stops at kXlsMaxRow data rows and returns that count. With the header in row 0,
    // row n holds seq value n, so the last record is row 65535 with value 65535.
    QCOMPARE(WriteResultToXls(query, file), qint64(kXlsMaxRow));
    file.close();
    bool whole = false;
    const QVector<TRecord> records = Records(ReadAll(file.fileName()), &whole);
    QVERIFY(whole);
    QCOMPARE(records.size(), 1 + 1 + kXlsMaxRow + 1);
    const TRecord &last = records[records.size() - 2];
    QCOMPARE(Word(last.data, 0), quint16(65535));
    QCOMPARE(NumberValue(last), 65535.0);
    QCOMPARE(records.last().id, quint16(0x000A));
}

void TestExcelStream::tableNamesOutsideTheRegistry_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("statement after the name") << "diaregel1; drop table x";
    QTest::newRow("no such table") << "diaregel7";
    QTest::newRow("quote") << "icpc1`";
    QTest::newRow("other database") << "mysql.user";
}

void TestExcelStream::tableNamesOutsideTheRegistry()
{
    QFETCH(QString, name);
    const QString fileName = fDir.filePath(QStringLiteral("rejected.xls"));
    // Each name must be turned away after the table list alone is read, with the trimmed name in
    // the message and no file created.
    const int before = Dm().StatementCount();
    try {
        ExportTableToXls(name, fileName);
        QFAIL("the name was accepted");
    } catch (const EInputError &error) {
        QVERIFY(error.Message().contains(name.trimmed()));
    }
    // Only the table list was read.
    QCOMPARE(Dm().StatementCount() - before, 1);
    QVERIFY(!QFile::exists(fileName));
    // The lookup ignores case and returns the spelling the registry uses.
    QCOMPARE(RegistryTableName(QStringLiteral("DIAREGEL1")), QStringLiteral("diaregel1"));
}

void TestExcelStream::tableExportReadsBack()
{
    const QString fileName = fDir.filePath(QStringLiteral("provtyp.xls"));
    const TXlsExport done = ExportTableToXls(QStringLiteral("stam_referral_provtyp"), fileName);
    QCOMPARE(done.tableRows, 6);
    QCOMPARE(done.rowsWritten, 6);
    QVERIFY(!done.Cut());
    bool whole = false;
    const QVector<TRecord> records = Records(ReadAll(fileName), &whole);
    QVERIFY(whole);
    QCOMPARE(records.first().id, quint16(0x0809));
    QCOMPARE(records.last().id, quint16(0x000A));
    QVector<QStringList> rows = Cells(records);
    QCOMPARE(rows.first(), (QStringList{"code", "text", "kind"}));
    rows.removeFirst();
    // Rows are sorted before comparing, so the order of the export is not tested; as strings, "10"
    // sorts before "3".
    std::sort(rows.begin(), rows.end());
    const QVector<QStringList> expected = {{"10", "Paediatrics", "2"}, {"3", "Cardiology", "2"},
                                           {"5", "Otorhinolaryngology", "2"}, {"D", "Dietitian", "1"},
                                           {"F", "Physiotherapist", "1"}, {"P", "Psychologist", "1"}};
    QCOMPARE(rows, expected);
    // The kind column is numeric, the codes are text even where they are digits.
    for (const TRecord &r : records)
        if (Word(r.data, 0) > 0 && (r.id == 0x0203 || r.id == 0x0204))
            QCOMPARE(r.id, Word(r.data, 2) == 2 ? quint16(0x0203) : quint16(0x0204));
}

void TestExcelStream::aFailedWriteSaysTheFileIsIncomplete()
{
    // On Linux every write to /dev/full fails because the device is full. The failure must come as
    // an ETallionError saying the file is incomplete; an EInputError counts as a test failure.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full to fail the writes");
    try {
        ExportTableToXls(QStringLiteral("stam_referral_provtyp"), QStringLiteral("/dev/full"));
        QFAIL("the export reported success");
    } catch (const EInputError &) {
        QFAIL("not an input error");
    } catch (const ETallionError &error) {
        QVERIFY2(error.Message().startsWith(QStringLiteral("The file /dev/full is incomplete")),
                 qPrintable(error.Message()));
    }
}

void TestExcelStream::libreOfficeReadsTheFile()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("soffice (LibreOffice) is not installed");
    const QString fileName = fDir.filePath(QStringLiteral("labcodes.xls"));
    const TXlsExport done = ExportTableToXls(QStringLiteral("labcode_bepaling"), fileName);
    QVERIFY(done.rowsWritten > 0);
    bool whole = false;
    QVector<QStringList> mine = Cells(Records(ReadAll(fileName), &whole));
    QVERIFY(whole);

    // The conversion runs with a fresh LibreOffice user profile in a temporary directory, not the
    // user's own.
    QTemporaryDir profile;
    QProcess office;
    office.setWorkingDirectory(fDir.path());
    office.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                           QStringLiteral("--convert-to"), QStringLiteral("csv"), QStringLiteral("--outdir"), fDir.path(),
                           fileName});
    // The first start of LibreOffice can be slow, so the limit is four minutes.
    QVERIFY(office.waitForFinished(240000));
    const QByteArray csv = ReadAll(fDir.filePath(QStringLiteral("labcodes.csv")));
    QVERIFY2(!csv.isEmpty(), office.readAllStandardError().constData());
    QVector<QStringList> theirs;
    // Each non-empty CSV line is split on commas, to match the rows that Cells reads from the same
    // file. One line more than rowsWritten is expected, for the header.
    for (const QByteArray &line : csv.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (!text.isEmpty())
            theirs << text.split(QLatin1Char(','));
    }
    QCOMPARE(theirs, mine);
    QCOMPARE(theirs.size(), int(done.rowsWritten) + 1);
}

QTEST_MAIN(TestExcelStream)
#include "tst_excelstream.moc"
