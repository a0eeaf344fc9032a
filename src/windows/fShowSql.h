#pragma once

// The statements behind a result, one paragraph each, as selectable text
// with a button that copies them.

#include "windows/fStandard.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFrmShowSql : public TFrmStandard {
    Q_OBJECT
public:
    explicit TFrmShowSql(QWidget *owner = nullptr);
    void SetStatements(const QString &resultCaption, const TProvenance &provenance);

    QLabel *LbSource;
    QPlainTextEdit *MeSql;
    QPushButton *BtCopy;
};
