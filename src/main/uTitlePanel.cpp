/*
 * Builds the main window's client area as a column of labels over a painted green gradient. The
 * constructor lays out the title, the subtitle and a hint with fixed texts. It leaves the
 * dataframe caption and the details table empty; ShowDataframe fills them from the global practice
 * record and can be called again whenever another dataframe is loaded.
 */
#include "uTitlePanel.h"

#include "state/uSetting.h"
#include "state/uStrUtils.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

TTitlePanel::TTitlePanel(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    // The margins and spacing are in pixels, while the label fonts below are scaled from the
    // widget's own font.
    layout->setContentsMargins(48, 40, 48, 40);
    layout->setSpacing(14);

    fTitle = new QLabel(QStringLiteral("Velmora Project Tallion"), this);
    QFont titleFont = font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 2.2);
    titleFont.setBold(true);
    fTitle->setFont(titleFont);
    fTitle->setStyleSheet(QStringLiteral("color: #2f4a1f;"));

    auto *subtitle = new QLabel(QStringLiteral("Statistics of the family-practice research registry"), this);
    QFont subFont = font();
    subFont.setPointSizeF(subFont.pointSizeF() * 1.2);
    subtitle->setFont(subFont);
    subtitle->setStyleSheet(QStringLiteral("color: #4f6b35;"));

    // This label and fDetails stay empty until ShowDataframe runs.
    fDataframe = new QLabel(this);
    QFont frameFont = font();
    frameFont.setPointSizeF(frameFont.pointSizeF() * 1.3);
    frameFont.setBold(true);
    fDataframe->setFont(frameFont);

    fDetails = new QLabel(this);
    // Rich text, because ShowDataframe writes an HTML table into this label.
    fDetails->setTextFormat(Qt::RichText);
    fDetails->setWordWrap(true);

    auto *hint = new QLabel(QStringLiteral("Narrow the population and the codes in the Selection menu, then choose an "
                                           "analysis from the subject menus. Every result opens in a window of its own."),
                            this);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #555555;"));

    layout->addWidget(fTitle);
    layout->addWidget(subtitle);
    layout->addSpacing(24);
    layout->addWidget(fDataframe);
    layout->addWidget(fDetails);
    // The stretch pushes the hint to the bottom edge however tall the panel is.
    layout->addStretch(1);
    layout->addWidget(hint);
}

void TTitlePanel::ShowDataframe()
{
    const TPractice &p = Practice();
    const TDataframeInfo *info = FindDataframe(p.FRegType);
    // A dataframe missing from the known list still gets a caption built from its display code.
    fDataframe->setText(info ? QString::fromLatin1(info->caption)
                             : QStringLiteral("Dataframe %1").arg(DataframeDisplayCode(p.FRegType)));

    // The first entry is always listed; medication and investigations are added only when the
    // practice record has them.
    QStringList kinds{QStringLiteral("episodes, diagnoses, reasons for encounter, interventions, referrals")};
    if (p.fMedicatie)
        kinds << QStringLiteral("medication");
    if (p.fMeetwaarden)
        kinds << QStringLiteral("investigations");
    // FIcpcType "2" gives ICPC-2 and "t" gives pre-ICPC; every other value, including empty, is
    // shown as ICPC-1.
    const QString classification = p.FIcpcType == QLatin1String("2")   ? QStringLiteral("ICPC-2")
                                   : p.FIcpcType == QLatin1String("t") ? QStringLiteral("pre-ICPC")
                                                                       : QStringLiteral("ICPC-1");
    QString tranches;
    // For example a list of "2019" and "2020" with fComparePractices false gives "2 years: 2019,
    // 2020"; the names are HTML-escaped because they go into rich text.
    if (p.fPrakList.isEmpty())
        tranches = QStringLiteral("one registration");
    else
        tranches = QStringLiteral("%1 %2: %3")
                       .arg(p.fPrakList.size())
                       .arg(p.fComparePractices ? QStringLiteral("practices") : QStringLiteral("years"))
                       .arg(p.fPrakList.join(QStringLiteral(", ")).toHtmlEscaped());
    // Five arguments fill %1 to %5 in a single pass, so a marker inside an inserted value is not
    // replaced again.
    fDetails->setText(
        QStringLiteral("<table cellspacing='4'>"
                       "<tr><td><b>Period</b></td><td>%1 until %2</td></tr>"
                       "<tr><td><b>Tranches</b></td><td>%3</td></tr>"
                       "<tr><td><b>Classification</b></td><td>%4</td></tr>"
                       "<tr><td><b>Data</b></td><td>%5</td></tr></table>")
            .arg(DateText(p.fDateMin), DateText(p.fDateMax), tranches, classification, kinds.join(QStringLiteral(", "))));
}

void TTitlePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A vertical gradient, from a pale tone at the top to a darker one at the bottom, is repainted
    // over the whole rect on every paint.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0.0, QColor(0xF4, 0xF7, 0xE6));
    gradient.setColorAt(1.0, QColor(0xDD, 0xE6, 0xC2));
    painter.fillRect(rect(), gradient);
}
