#pragma once

// TFrmLabSelect: the dialog in which the user ticks investigations
// (laboratory tests, other diagnostic investigations or both, narrowed to
// request or result types). It opens on the kind used last, with the current
// selection's ids ticked when they are of that kind. OK and Enter in the list
// both make the ticked ids the selection and close the dialog.

#include "dialogs/uCodeListDialog.h"

class QComboBox;

class TFrmLabSelect : public TFrmCodeListDialog {
    Q_OBJECT
public:
    explicit TFrmLabSelect(QWidget *owner = nullptr);
    ~TFrmLabSelect() override;

    int Typ() const { return fTyp; }
    // Loads the list for the choices of both drop-down lists.
    void LoadList();

    QComboBox *CbSelectType;
    QLabel *LbType;
    QComboBox *CbAub;
    QLabel *LbAub;

protected:
    void FormShow() override;
    int FindRow(const QString &text) const override;
    void ListEnter() override;
    int ListedCodeType() const override;

private:
    int fTyp = 0;
};
