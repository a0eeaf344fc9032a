#pragma once

// The main window's client area: the program's name and what the loaded
// dataframe holds (period, years or practices, data kinds).

#include <QWidget>

class QLabel;

class TTitlePanel : public QWidget {
    Q_OBJECT

public:
    explicit TTitlePanel(QWidget *parent = nullptr);
    // Shows the loaded dataframe's properties.
    void ShowDataframe();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *fTitle = nullptr;
    QLabel *fDataframe = nullptr;
    QLabel *fDetails = nullptr;
};
