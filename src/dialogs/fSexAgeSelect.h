#pragma once

// TFrmSexAgeSelect: the population of every analysis, "Denominator
// (population)": which sexes, five-year age groups and years (or practices)
// count, and whether only the base population does. OK stores the choices,
// shows their summary in the main window's status bar and drops the cached
// denominators.

#include "windows/fStandard.h"

class QAction;
class QCheckBox;
class QMenu;
class TCheckGroup;

// The population pane's text: "M" or "F" when only one sex counts, the age
// groups with adjacent groups merged ("0-14,65+"), and " b" for the base
// population only. Empty for everybody.
QString PopulationPaneText(int sexState, qint64 ageState, bool basePop);
// The tranche pane's text: the selected years with adjacent years merged
// ("1996-1998,2001"), or the numbers of the selected practices ("practices
// 1-2,5"); empty when every tranche is selected.
QString TranchePaneText(const QStringList &labels, qint64 tranchState, bool practices);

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
