#pragma once

// TFrmNoxSelect: "Status of episode/encounter": which episode statuses,
// certainties of episode and diagnosis and encounter types count, and the
// period of the encounters. OK (or leaving the date group) stores them,
// shows their letters in the main window's status bar and drops the cached
// denominators.

#include "state/uSelectionText.h"
#include "windows/fStandard.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class TCheckGroup;


class TFrmNoxSelect : public TFrmStandard {
    Q_OBJECT
public:
    explicit TFrmNoxSelect(QWidget *owner = nullptr);
    ~TFrmNoxSelect() override;

    // Stores the choices in the session and the main window.
    void BtOkClick();

    TCheckGroup *ChGroupNox;
    TCheckGroup *ChGroupCertEpi;
    TCheckGroup *ChGroupCertDia;
    QGroupBox *GBoxDate;
    QLabel *LbFrom;
    QLabel *LbUntil;
    QDateEdit *DatePick2;
    QDateEdit *DatePick1;
    TCheckGroup *ChGroupType;

public slots:
    void accept() override;
    void done(int result) override;

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void GroupChanged();
    bool CanApply() const;
    // Leaving a date edit: a date outside the dataframe's range is set to
    // the nearest bound after a message.
    void DatePickExit(QDateEdit *edit);
    // Leaving the date group applies the choices, as OK does.
    void FocusChanged(QWidget *old, QWidget *now);
    bool EncounterTypeKey(QKeyEvent *event);

    bool fCheckingDate = false;
    bool fClosing = false;
};
