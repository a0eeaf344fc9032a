#pragma once

// TFrmPeriodComed: the time window of the comorbidity and comedication
// analyses: how many days around a code count, on which side, whether each
// patient counts once, and whether over the total period all selected codes
// must be present.

#include "windows/fStandard.h"

class QCheckBox;
class TRadioGroup;

class TFrmPeriodComed : public TFrmStandard {
    Q_OBJECT
public:
    // The days that the items of RgPeriod stand for; the last is "Total period".
    static constexpr int kTotalPeriodDays = 5000;
    static constexpr int kAllCodesDays = 9999;

    explicit TFrmPeriodComed(QWidget *owner = nullptr);
    ~TFrmPeriodComed() override;

    // Stores the window in the session.
    void BtOkClick();
    // Days of a period item.
    static int PeriodDays(int index);

    QCheckBox *CBoxPatient;
    QCheckBox *CBoxAllCodes;
    TRadioGroup *RgPeriod;
    TRadioGroup *RgVoorNa;

public slots:
    void accept() override;

protected:
    void FormShow() override;

private:
    void RgClick();
};
