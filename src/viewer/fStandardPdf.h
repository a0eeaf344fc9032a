#pragma once

// TFrmStandardPdf: a document of the Help and Info menus in a window of its
// own. The opener sets fBestand (a bare name gets ".pdf") and shows it.

#include "windows/fStandard.h"

class TframViewPDF;

class TFrmStandardPdf : public TFrmStandard {
    Q_OBJECT
public:
    explicit TFrmStandardPdf(QWidget *owner = nullptr);

    TframViewPDF *FrViewPdf;
    QString fBestand;

    // The file shown for a document name: ".pdf" appended when missing, then
    // looked up in the program's folder and the documents folder.
    static QString DocumentFile(const QString &name);

protected:
    void FormShow() override;

private:
    bool fShownOnce = false;
};

// Opens a document by name in the document window, modal.
void ShowPdfDocument(QWidget *parent, const QString &name);
