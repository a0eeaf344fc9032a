// tallion-cli --export-xls: the table export without the program.

#include "TestSupport.h"

#include "cli/uCli.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

// initTestCase runs REQUIRE_TEST_REGISTRY once, before both tests.
class TestCliExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_REGISTRY(); }
    void exportsARegistryTable();
    void rejectsOtherNames();
};

namespace {

// Runs RunCli in this process. The output text is dropped, and stderr is gathered into *errors;
// the flush moves the stream's buffered text into errors before the caller reads it.
int Cli(const QStringList &arguments, QString *errors)
{
    QString out;
    QTextStream outStream(&out);
    QTextStream errStream(errors);
    const int status = RunCli(arguments, outStream, errStream);
    errStream.flush();
    return status;
}

}  // namespace

void TestCliExport::exportsARegistryTable()
{
    // The temporary directory and the file written into it are removed when dir goes out of scope
    // at the end of the test.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("icpc.xls"));
    QString errors;
    // --export-xls takes a registry table name, and -o takes the file to write.
    QCOMPARE(Cli({QStringLiteral("--export-xls"), QStringLiteral("icpc2"), QStringLiteral("-o"), file}, &errors),
             int(ceOk));
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The file must begin and end with these fixed bytes, and must contain a label from the icpc2
    // table.
    QVERIFY(bytes.startsWith(QByteArray::fromHex("0908080000001000")));
    QVERIFY(bytes.endsWith(QByteArray::fromHex("0a000000")));
    QVERIFY(bytes.contains("Hypertension uncomplicated"));
}

void TestCliExport::rejectsOtherNames()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.xls"));
    QString errors;
    // Any name that is not just a table name is refused as bad input (ceInput), here one followed
    // by a where clause.
    QCOMPARE(Cli({QStringLiteral("--export-xls"), QStringLiteral("icpc2 where 1=0"), QStringLiteral("-o"), file},
                 &errors),
             int(ceInput));
    QVERIFY(errors.contains(QStringLiteral("There is no table")));
    // A refused name leaves no file behind at the -o path.
    QVERIFY(!QFile::exists(file));
}

QTEST_MAIN(TestCliExport)
#include "tst_cliexport.moc"
