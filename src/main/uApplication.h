#pragma once

// The application object: title, message boxes for the routines' messages,
// and a last guard so that no exception ever crosses the event loop.

#include <QApplication>

class TTallionApplication : public QApplication {
    Q_OBJECT

public:
    TTallionApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
