#pragma once

// TFrmStandard: the base of every secondary window. It has a bottom bar
// with the buttons and works in one of two kinds:
//   0  a free-standing result window: "A&fsluiten" closes it and it is
//      freed when closed (the default);
//   1  a modal dialog with "&Ok" and "A&nnuleer"; closing only hides it and
//      its creator reads the result and frees it.
// Escape closes the window in both kinds (Cancel in a dialog). Button
// mnemonics act only together with Alt.
//
// Subclasses put their content in ClientLayout(), add widgets to the left
// of the bottom bar with AddToBottomBar(), and may override FormShow(),
// calling TFrmStandard::FormShow() at its end.

#include "state/uProvenance.h"

#include <QDialog>
#include <QVBoxLayout>

class QContextMenuEvent;
class QFrame;
class QHBoxLayout;
class QPushButton;

// The caption as a file name: characters no file system takes become "_".
QString SafeFileName(const QString &caption);

class TFrmStandard : public QDialog {
    Q_OBJECT
public:
    explicit TFrmStandard(QWidget *owner = nullptr);
    ~TFrmStandard() override;

    int StandardKind() const { return FStandardKind; }
    // Set before the window is shown.
    void SetStandardKind(int kind);

    // Where the window's figures came from; set by the window's opener.
    const TProvenance &Provenance() const { return fProvenance; }
    void SetProvenance(const TProvenance &provenance) { fProvenance = provenance; }
    // Writes the selection of the window's provenance as a selection file.
    // Throws ETallionError when it cannot be written or the window's
    // figures depend on no selection.
    void SaveSelection(const QString &fileName) const;

    QFrame *PnBottom;
    QWidget *PnBottomRight;
    QPushButton *BtOk;
    QPushButton *BtCancel;

protected:
    // Runs each time the window is shown: configures the buttons by kind.
    virtual void FormShow();
    virtual void BtCancelClick();

    QVBoxLayout *ClientLayout() const { return fClientLayout; }
    // Appends a widget to the left part of the bottom bar.
    void AddToBottomBar(QWidget *widget);
    // A push button for the bottom bar (never a default button).
    QPushButton *NewBarButton(const QString &caption, int width);
    // Centres the window on its owner (on the screen without one), inside
    // the screen's work area.
    void CenterOnOwner();
    // Asks for a file name and saves the selection there.
    void SaveSelectionClick();

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // A window whose figures came from a selection offers to save it.
    void contextMenuEvent(QContextMenuEvent *event) override;

    int FStandardKind = 0;

private:
    QVBoxLayout *fClientLayout;
    QHBoxLayout *fBottomLayout;
    int fBottomInsert = 0;
    TProvenance fProvenance;
};
