/*
 * Builds the application and its main window, then runs the event loop.
 */
#include "main/fTopMain.h"
#include "main/uApplication.h"

int main(int argc, char *argv[])
{
    TTallionApplication app(argc, argv);
    TFrmTopMain window;
    window.show();
    return app.exec();
}
