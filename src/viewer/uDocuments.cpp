/*
 * Resolves document names to files by searching the program's folder first, then the documents
 * folder.
 */
#include "uDocuments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString DocumentsFolder()
{
    // The environment variable, when set, wins over the user data location.
    QString data = qEnvironmentVariable("TALLION_DATA_DIR");
    if (data.isEmpty())
        data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tallion");
    return QDir(data).absoluteFilePath(QStringLiteral("documents"));
}

QStringList DocumentFolders()
{
    return {QCoreApplication::applicationDirPath(), DocumentsFolder()};
}

QString FindDocument(const QString &fileName)
{
    // Absolute names come back unchanged, whether or not the file exists.
    if (QFileInfo(fileName).isAbsolute())
        return fileName;
    const QStringList folders = DocumentFolders();
    for (const QString &folder : folders) {
        const QString candidate = QDir(folder).absoluteFilePath(fileName);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    // With no match, the result points into the program's folder.
    return QDir(folders.first()).absoluteFilePath(fileName);
}

QString WithPdfExtension(const QString &name)
{
    // The check is case-insensitive, so "Guide.PDF" stays as it is while "Guide" becomes
    // "Guide.pdf".
    if (name.right(4).compare(QLatin1String(".pdf"), Qt::CaseInsensitive) == 0)
        return name;
    return name + QStringLiteral(".pdf");
}
