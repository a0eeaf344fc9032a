#pragma once

// TFrmIcpcSelect: the dialog in which the user ticks ICPC codes (kind 0,
// "ICPC codes") or referral provider types (kind 1, "Referrals") in a list
// from the registry. It opens on the current selection of its kind, with
// its codes ticked. Choosing a type of codes sets the session's selection
// kind at once; OK (or Enter in the list) makes the ticked codes the code
// selection, lists them in the main window's selection panel and lets the
// main window enable the analyses that fit them.

#include "windows/fStandard.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class TGrid;
class TGridSearch;

class TFrmIcpcSelect : public TFrmStandard {
    Q_OBJECT
public:
    explicit TFrmIcpcSelect(QWidget *owner = nullptr);
    ~TFrmIcpcSelect() override;

    // 0 ICPC codes, 1 referral provider types; set before the dialog is shown.
    void SetKind(int kind) { fKind = kind; }
    int Kind() const { return fKind; }
    // Index of the chosen type in CbSelectType.
    int Typ() const { return fTyp; }

    // Chooses a type of codes: the selection kind changes at once and the
    // list is loaded anew, nothing ticked.
    void CbSelectTypeSelEndOk(int index);
    // Makes the ticked codes the session's code selection and shows them in
    // the main window; the dialog stays open.
    void BtOkClick();

    // Ticks the rows of the codes.
    void TickCodes(const QStringList &codes);
    int TickedCount() const;
    // The text of the bottom bar, "Selected: " and the number of ticked rows.
    QString SelectedText() const;

    QWidget *PnBotRight;
    QWidget *PnTop;
    QComboBox *CbSelectType;
    QLabel *LbType;
    QLabel *LbZoek;
    QLineEdit *EdZoek;
    QPushButton *BfFind;
    QPushButton *BtIcpcTree;
    TGridSearch *FindDlg;
    TGrid *GrLijst;

public slots:
    void accept() override;
    void reject() override;

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class TCaseValidator;

    QString ListSql() const;
    void EdZoekChange(const QString &text);
    bool EdZoekKeyDown(QKeyEvent *event);
    bool GrLijstKeyDown(QKeyEvent *event);
    void TickOnlyCurrentRow();
    void UpdateSelectedText();
    void BtIcpcTreeClick();

    QLabel *fLbSelected;
    TCaseValidator *fCaseValidator;
    int fKind = 0;
    int fTyp = 0;
    int fCodeTypeAtOpening = 0;
};
