#pragma once

// TFrmDrugSelect: the dialog in which the user ticks drugs, by generic,
// prescription or trade product, or ATC codes of one length. It opens on the
// type used last, with the current selection's codes ticked when they are of
// that type. OK (or Enter in the list, which leaves the dialog open) makes
// the ticked codes the selection: the product numbers themselves, or the
// generic products under the ATC codes, are what the medication analyses
// count.

#include "dialogs/uCodeListDialog.h"

class QComboBox;

class TFrmDrugSelect : public TFrmCodeListDialog {
    Q_OBJECT
public:
    explicit TFrmDrugSelect(QWidget *owner = nullptr);
    ~TFrmDrugSelect() override;

    int Typ() const { return fTyp; }
    // Chooses a type: the selection kind changes, the list is loaded anew.
    void CbSelectTypeSelEndOk(int index);

    QComboBox *CbSelectType;
    QLabel *LbSelType;
    QPushButton *BtGenDrugs;
    QPushButton *BtAtcTree;

protected:
    void FormShow() override;
    int FindRow(const QString &text) const override;
    void ListEnter() override;
    int ListedCodeType() const override;

private:
    bool IsAtcType() const { return fTyp >= 3; }
    void BtGenDrugsClick();
    void BtAtcTreeClick();
    void FitColumns();

    int fTyp = 0;
};
