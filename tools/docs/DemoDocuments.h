#pragma once

// The documents of the Help and Info menus for the demo set-up, written as
// PDF files: the ICPC code list of the demo registry, a glossary of the
// program's terms, the bibliography of the classifications and standards
// that the demo registry uses, and the practices of its dataframes.

#include "IcpcList.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The HTML text of each document.
QString IcpcDocumentHtml(const QVector<TIcpcCode> &icpc2);
QString GlossaryHtml();
QString BibliographyHtml();
QString PracticesHtml();

// Lays the HTML out on A4 pages with page numbers and writes the PDF.
// Returns false when the file cannot be written.
bool WritePdf(const QString &fileName, const QString &title, const QString &html);

// Writes the four documents into dir: "Icpc.pdf", "Glossary.pdf",
// "Velmora Project bibliography.pdf" and "Corvath FPs.pdf". Returns the
// files written; throws std::runtime_error when one cannot be written.
QStringList WriteDemoDocuments(const QString &dir, const QVector<TIcpcCode> &icpc2);
