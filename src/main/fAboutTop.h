#pragma once

// The title page and the about box.

#include <QDialog>

class TFrmTitlePage : public QDialog {
    Q_OBJECT

public:
    explicit TFrmTitlePage(QWidget *parent = nullptr);
};

class TFrmAboutTop : public QDialog {
    Q_OBJECT

public:
    explicit TFrmAboutTop(QWidget *parent = nullptr);
};
