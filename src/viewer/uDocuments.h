#pragma once

// Where the documents of the Help and Info menus are found: the program's
// folder first, then the documents folder that the demo set-up fills
// ($TALLION_DATA_DIR/documents, else <user data>/tallion/documents).

#include <QString>
#include <QStringList>

// The folders searched, in order.
QStringList DocumentFolders();
// The documents folder of the set-up.
QString DocumentsFolder();
// The first existing file of that name in DocumentFolders(), else the name
// in the program's folder (which then does not exist).
QString FindDocument(const QString &fileName);
// A document name with ".pdf" appended unless it already ends so, in any case.
QString WithPdfExtension(const QString &name);
