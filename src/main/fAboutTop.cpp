/*
 * Builds two fixed dialogs, each a vertical stack of labels above a single OK button that is
 * connected to accept. The title page loads its picture from the current working directory. When
 * that file cannot be loaded, it shows a text heading with a minimum size instead; the about box
 * is text only.
 */
#include "fAboutTop.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TFrmTitlePage::TFrmTitlePage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTitlePage"));
    setWindowTitle(QStringLiteral("Qeb - EXTENDED VERSION"));
    auto *layout = new QVBoxLayout(this);
    auto *picture = new QLabel(this);
    picture->setAlignment(Qt::AlignCenter);
    // The path is relative to the process's current directory, not to the program's folder, so the
    // picture appears only when the program starts where the file lies.
    const QPixmap image(QDir::current().absoluteFilePath(QStringLiteral("QebXtitle.jpg")));
    if (image.isNull()) {
        picture->setText(QStringLiteral("<h1>Velmora Project Tallion</h1>"
                                        "<p>Episodes of care in family practice</p>"));
        // Without a pixmap to size the label, the minimum size gives the text fallback its room.
        picture->setMinimumSize(420, 180);
    } else {
        picture->setPixmap(image);
    }
    layout->addWidget(picture);
    layout->addWidget(new QLabel(QStringLiteral("Contact: the Velmora Project, department of family medicine"), this));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // OK is the only way to accept; the callers in the main window do not use the result of exec.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

TFrmAboutTop::TFrmAboutTop(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAboutTop"));
    setWindowTitle(QStringLiteral("About"));
    auto *layout = new QVBoxLayout(this);
    auto *product = new QLabel(QStringLiteral("<h2>Velmora Tallion</h2>"), this);
    layout->addWidget(product);
    layout->addWidget(new QLabel(QStringLiteral("Version July 2005"), this));
    layout->addWidget(new QLabel(QStringLiteral("Statistics browser of the Velmora family-practice registry.\n"
                                                "Data: the participating family practices and their patients."),
                                 this));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
