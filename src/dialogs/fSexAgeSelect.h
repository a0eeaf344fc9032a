#pragma once

// TFrmSexAgeSelect: the population of every analysis, "Denominator
// (population)": which sexes, five-year age groups and years (or practices)
// count, and whether only the base population does. OK stores the choices,
// shows their summary in the main window's status bar and drops the cached
// denominators.

#include "state/uSelectionText.h"
#include "windows/fStandard.h"

class QAction;
class QCheckBox;
class QMenu;
class TCheckGroup;


class TFrmSexAgeSelect : public TFrmStandard {
    Q_OBJECT
public:
    explicit TFrmSexAgeSelect(QWidget *owner = nullptr);
    ~TFrmSexAgeSelect() override;

    // Stores the choices in the session and the main window.
    void BtOkClick();

    TCheckGroup *ChGroupTranch;
    TCheckGroup *ChGroupAge;
    TCheckGroup *ChGroupSex;
    QCheckBox *CbBasePop;
    QMenu *PuMenuAge;
    QAction *PuAgeSelectAll;
    QAction *PuAgeDeselectAll;
    QMenu *PuMenuYears;
    QAction *PuYearsSelectAll;
    QAction *PuYearsDeselectAll;

public slots:
    void accept() override;

protected:
    void FormShow() override;

private:
    void GroupChanged();
    bool PracticeTranches() const;

    QWidget *fPnLeft;
    QWidget *fPnRight;
};
