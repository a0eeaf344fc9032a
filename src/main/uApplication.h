#pragma once

// The application object: title, message boxes for the routines' messages,
// and the last-resort net of the event loop.
//
// Exceptions stop where Qt calls this program's code: the command wrapper
// of the main window, the refills of the result windows and the guarded
// handlers of the dialogs catch them before they could unwind through Qt's
// own frames. An exception that still reaches notify() is a fault of this
// program: it is shown, counted and written to the warning log.

#include <QApplication>

class TTallionApplication : public QApplication {
    Q_OBJECT

public:
    TTallionApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // How many exceptions reached the event loop since the start.
    static int EscapedExceptions();
};
