#pragma once

// TFrmGenDrugs: the trade products of a generic drug (type 0) or the ATC
// entries under an ATC code (type 2), by label; products and codes that
// have been withdrawn (mutcode 1) in red, with the number of rows in the
// footer.

#include "windows/fStandard.h"

class QLabel;
class QToolBar;
class QToolButton;
class TGrid;

class TFrmGenDrugs : public TFrmStandard {
    Q_OBJECT
public:
    explicit TFrmGenDrugs(QWidget *owner = nullptr);
    ~TFrmGenDrugs() override;

    void SetSelMed(const QString &code) { FSelMed = code; }
    void SetTypeNr(int typeNr) { FTypeNr = typeNr; }

    QToolBar *Toolbar;
    QLabel *LbSel;
    QToolButton *BtBoom;
    TGrid *GrLijst;

protected:
    void FormShow() override;

private:
    void BtBoomClick();

    QString FSelMed;
    int FTypeNr = 0;
};
