#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora Tallion"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Velmora Project Tallion"));
    window.resize(1102, 649);
    window.show();
    return app.exec();
}
