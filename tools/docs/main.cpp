// tallion-docs: writes the PDF documents of the Help and Info menus into the
// documents folder of the demo set-up.

#include "DemoDocuments.h"
#include "ReferenceData.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

#include <exception>

int main(int argc, char *argv[])
{
    // WritePdf lays HTML out on pages, which needs the fonts and painting that a QGuiApplication
    // sets up.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallion-docs"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the documents of Tallion's Help and Info menus."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Documents folder."), QStringLiteral("DIR"));
    const QCommandLineOption referenceOption(QStringLiteral("reference"),
                                             QStringLiteral("Folder with the unpacked gnumed-server files."),
                                             QStringLiteral("DIR"));
    parser.addOptions({outOption, referenceOption});
    parser.process(app);

    QTextStream err(stderr);
    // Exit code 2 means the command line was wrong, and 1 means the documents could not be
    // written.
    if (!parser.isSet(outOption)) {
        err << "tallion-docs: --out DIR is required" << Qt::endl;
        return 2;
    }
    try {
        // Without --reference the value is an empty string, and it goes to Load as it is.
        const TReferenceData reference = TReferenceData::Load(parser.value(referenceOption));
        // A failed write throws, so the success message is printed only when all documents were
        // written.
        const QStringList files = WriteDemoDocuments(parser.value(outOption), reference.icpc2());
        QTextStream(stdout) << "tallion-docs: wrote " << files.size() << " documents to " << parser.value(outOption)
                            << Qt::endl;
    } catch (const std::exception &error) {
        err << "tallion-docs: " << error.what() << Qt::endl;
        return 1;
    }
    return 0;
}
