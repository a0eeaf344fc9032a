#pragma once

// Adds bookmarks (a PDF document outline) to a PDF file written by
// QPdfWriter, as an incremental update appended to the file: the outline
// objects, the catalogue again with /Outlines, a cross-reference section
// and a trailer pointing back to the previous one.

#include <QString>
#include <QVector>

struct TOutlineEntry {
    QString title;
    int page = 0;           // from 0
    double top = 0;         // points from the top of the page
};

// Returns false, leaving the file as it was, when it does not have the
// layout that QPdfWriter writes (a catalogue, a page tree, one xref table).
bool AddPdfOutline(const QString &fileName, const QVector<TOutlineEntry> &entries);
