// tallion-gen: writes the demo registry or the test registry as files that
// scripts/load-registry loads into MariaDB.

#include "Generator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <exception>

int main(int argc, char *argv[])
{
    // The generator needs no GUI, so a QCoreApplication is enough.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallion-gen"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the Tallion demo or test registry as table files."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Output folder."), QStringLiteral("DIR"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Random seed."), QStringLiteral("N"));
    const QCommandLineOption scaleOption(QStringLiteral("scale"), QStringLiteral("Multiplies the number of patients."),
                                         QStringLiteral("F"));
    const QCommandLineOption referenceOption(QStringLiteral("reference"),
                                             QStringLiteral("Folder with the unpacked gnumed-server files."),
                                             QStringLiteral("DIR"));
    const QCommandLineOption testOption(QStringLiteral("test"), QStringLiteral("Write the test registry."));
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("Print the generator version."));
    parser.addOptions({outOption, seedOption, scaleOption, referenceOption, testOption, versionOption});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    // --version is answered before --out is checked, so it works on its own.
    if (parser.isSet(versionOption)) {
        out << kGeneratorVersion << Qt::endl;
        return 0;
    }
    if (!parser.isSet(outOption)) {
        err << "tallion-gen: --out DIR is required" << Qt::endl;
        return 2;
    }
    TGeneratorOptions options;
    options.outDir = parser.value(outOption);
    options.test = parser.isSet(testOption);
    options.referenceDir = parser.value(referenceOption);
    bool ok = true;
    // ok stays true when neither option is given, and the defaults in TGeneratorOptions are kept.
    if (parser.isSet(seedOption))
        options.seed = parser.value(seedOption).toULongLong(&ok);
    // --scale is parsed only when --seed parsed, so the first bad value is the one that gets
    // reported.
    if (ok && parser.isSet(scaleOption))
        options.scale = parser.value(scaleOption).toDouble(&ok);
    // A scale of zero or below would yield no patients, so it is rejected together with values
    // that do not parse.
    if (!ok || options.scale <= 0) {
        err << "tallion-gen: bad --seed or --scale" << Qt::endl;
        return 2;
    }

    try {
        QElapsedTimer timer;
        timer.start();
        const TGeneratorResult result = GenerateRegistry(options);
        qint64 total = 0;
        // Adds up the rows of all tables for the summary line, and the number of tables is the
        // size of rowCounts.
        for (qint64 rows : result.rowCounts)
            total += rows;
        out << "tallion-gen: " << result.name << " registry, " << total << " rows in " << result.rowCounts.size()
            << " tables, reference data: " << result.referenceSource << ", " << timer.elapsed() << " ms" << Qt::endl;
    } catch (const std::exception &e) {
        err << "tallion-gen: " << e.what() << Qt::endl;
        return 1;
    }
    return 0;
}
