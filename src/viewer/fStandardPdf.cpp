/*
 * Opens a named document in a modal window that hosts the PDF frame; the document is resolved and
 * loaded on the window's first show.
 */
#include "fStandardPdf.h"

#include "viewer/frViewPDF.h"
#include "viewer/uDocuments.h"

#include <QFileInfo>
#include <QPushButton>

TFrmStandardPdf::TFrmStandardPdf(QWidget *owner) : TFrmStandard(owner)
{
    setObjectName(QStringLiteral("FrmStandardPdf"));
    setWindowTitle(QStringLiteral("FrmStandardPdf"));
    FrViewPdf = new TframViewPDF(this);
    ClientLayout()->addWidget(FrViewPdf, 1);
    resize(881, 635);
}

QString TFrmStandardPdf::DocumentFile(const QString &name)
{
    return FindDocument(WithPdfExtension(name));
}

void TFrmStandardPdf::FormShow()
{
    TFrmStandard::FormShow();
    // Loads only on the first show with a name set, so showing the window again does not reload
    // the document.
    if (fShownOnce || fBestand.isEmpty())
        return;
    fShownOnce = true;
    const QString file = DocumentFile(fBestand);
    // The title becomes the file's name without its folder or extension.
    setWindowTitle(QFileInfo(file).completeBaseName());
    FrViewPdf->ViewPDF(file);
    FrViewPdf->HideRotateActions();
}

void ShowPdfDocument(QWidget *parent, const QString &name)
{
    auto *window = new TFrmStandardPdf(parent);
    window->fBestand = name;
    window->setWindowModality(Qt::ApplicationModal);
    window->exec();
}
