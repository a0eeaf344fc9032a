/*
 * Implements the grid result window on top of the standard window: a grid with a hidden find bar
 * fills the client area, and Print, Copy and a read-only selection status field sit at the left of
 * the bottom bar. Subclasses fill the grid through Refill, whose outcome sets fComplete; printing,
 * copying, CSV export and the registered table controls work only while it is true. The grid's
 * context menu gains CSV export, Show SQL and Save selection, each enabled from fComplete or the
 * provenance. Selection changes update the status field through SelectionStatusText.
 */
#include "fStandardGrid.h"

#include "state/uErrors.h"
#include "state/uStrUtils.h"
#include "windows/fShowSql.h"
#include "windows/uGlyphs.h"
#include "windows/uGridExport.h"
#include "windows/uGridFind.h"
#include "windows/uGridFormat.h"
#include "windows/uGridFuncties.h"
#include "windows/uPrinting.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Tables at least this many characters wide, as measured by GridTextWidth, print in landscape.
constexpr int kLandscapeWidth = 140;  // characters

// The sum as a fixed-point amount of four decimals, rounded half to even.
double CurrencyRounded(double sum)
{
    // Sums of magnitude 9e14 or more are returned unrounded; the rest are scaled to
    // ten-thousandths, rounded half to even and scaled back, so a scaled 2.5 becomes 2 and a
    // scaled 3.5 becomes 4.
    if (std::abs(sum) >= 9.0e14)
        return sum;
    return double(RoundHalfEven(sum * 10000.0)) / 10000.0;
}


}  // namespace

QString SelectionStatusText(const TGrid &grid, int left, int top, int right, int bottom)
{
    // Both bounds are inclusive, so top 2 and bottom 4 give 3 rows.
    const int rows = bottom - top + 1;
    // A single column is summed; the first cell that does not read as a number stops the sum, and
    // only the row count is shown.
    if (left == right) {
        double sum = 0;
        for (int r = top; r <= bottom; ++r) {
            bool ok = false;
            sum += grid.Floats(left, r, &ok);
            if (!ok)
                return QString::number(rows);
        }
        // A numeric column shows the rounded sum with two decimals followed by the row count in
        // brackets; cells 1.5 and 2 give the formatted 3.5 followed by " (2)".
        return FormatFloat(QStringLiteral("%.2n"), CurrencyRounded(sum)) + QStringLiteral(" (") + QString::number(rows)
            + QLatin1Char(')');
    }
    // Several columns show only the cell count, 3 rows by 4 columns giving 12; the product is
    // taken in 64 bits.
    return QString::number(qint64(rows) * (right - left + 1));
}

TFrmStandardGrid::TFrmStandardGrid(QWidget *owner) : TFrmStandard(owner)
{
    PnGrid = new QFrame(this);
    auto *gridLayout = new QVBoxLayout(PnGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    GrResult = new TGrid(PnGrid);
    GrResult->setFont(font());
    GrResult->SetDefaultRowHeight(DefaultGridRowHeight(font()));
    gridLayout->addWidget(GrResult, 1);
    FindBar = new TGridFindBar(GrResult, PnGrid);
    // The find bar starts hidden; the grid's FindBarRequested signal later calls its Activate.
    FindBar->hide();
    gridLayout->addWidget(FindBar);
    ClientLayout()->addWidget(PnGrid, 1);

    PnBottomLeft = new QWidget(this);
    auto *left = new QHBoxLayout(PnBottomLeft);
    left->setContentsMargins(0, 2, 0, 0);
    left->setSpacing(4);
    BtPrint = NewBarButton(QStringLiteral("&Print"), 67);
    BtPrint->setToolTip(QStringLiteral("Afdrukken"));
    BtPrint->setIcon(PrintGlyph());
    BtClip = NewBarButton(QStringLiteral("&Kopiëer"), 72);
    BtClip->setIcon(CopyGlyph());
    BtClip->setToolTip(QStringLiteral("Kopieer naar prikbord van Windows\n\n"
                                      "Bij indrukken van Ctrl-toets en dan indrukken wordt de tabel als HTML-tabel gekopieerd"));
    // NewBarButton parents buttons to the bottom bar; they are moved into the left panel so its
    // layout places them.
    BtPrint->setParent(PnBottomLeft);
    BtClip->setParent(PnBottomLeft);
    left->addWidget(BtPrint, 0, Qt::AlignTop);
    left->addWidget(BtClip, 0, Qt::AlignTop);
    left->addStretch(1);
    // The panel is at least 145 pixels, or both button widths plus 6; widths 67 and 72 give
    // exactly 145.
    PnBottomLeft->setFixedWidth(std::max(145, BtPrint->width() + BtClip->width() + 6));
    AddToBottomBar(PnBottomLeft);

    EdSelectie = new QLineEdit(this);
    EdSelectie->setReadOnly(true);
    EdSelectie->setFocusPolicy(Qt::NoFocus);
    EdSelectie->setFixedWidth(112);
    EdSelectie->setAlignment(Qt::AlignRight);
    EdSelectie->setToolTip(QStringLiteral("Som of aantal van geselecteerde cellen, \nselecteer gewenste cellen in tabel"));
    QPalette tip = EdSelectie->palette();
    // The status field is drawn in the tooltip background and text colours.
    tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
    EdSelectie->setPalette(tip);
    AddToBottomBar(EdSelectie);

    fSearch = new TGridSearch(GrResult);
    GrResult->SetContextMenuHook([this](QMenu &menu) { AddMenuEntries(menu); });
    connect(GrResult, &TGrid::SelectionChanged, this, &TFrmStandardGrid::GrResultSelectionChanged);
    connect(GrResult, &TGrid::FindRequested, fSearch, &TGridSearch::Execute);
    connect(GrResult, &TGrid::FindNextRequested, fSearch, &TGridSearch::FindNext);
    connect(GrResult, &TGrid::FindBarRequested, FindBar, &TGridFindBar::Activate);
    connect(BtClip, &QPushButton::clicked, this, &TFrmStandardGrid::BtClipClick);
    connect(BtPrint, &QPushButton::clicked, this, &TFrmStandardGrid::BtPrintClick);
    GrResult->setFocus();
}

TFrmStandardGrid::~TFrmStandardGrid() = default;

void TFrmStandardGrid::FormShow()
{
    // Placement runs first and the base FormShow after it, as the base class asks of overrides;
    // focus returns to the grid once the buttons are configured.
    PlaceVertically();
    TFrmStandard::FormShow();
    GrResult->setFocus();
}

void TFrmStandardGrid::PlaceVertically()
{
    CenterOnOwner();
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Centring on the owner sets x, and y is then replaced by the screen-centred position: an area
    // 1040 high and a frame 500 high give (1040 - 500 - 6) / 2 = 267. A frame taller than the area
    // gives a negative value, clamped to the area's top.
    int top = (area.height() - frameGeometry().height() - 6) / 2;
    if (top <= 0)
        top = 0;
    move(x(), area.top() + top);
}

bool TFrmStandardGrid::Refill(const std::function<void()> &work)
{
    QString message;
    try {
        // The table counts as complete only when work returns normally.
        work();
        SetTableComplete(true);
        return true;
    } catch (const ETallionError &error) {
        message = error.Message();
    } catch (const std::exception &error) {
        // Each error type is turned into text: the program's own message, the standard what()
        // string, or a fixed message for anything else.
        message = QString::fromLocal8Bit(error.what());
    } catch (...) {
        message = QStringLiteral("An unexpected error stopped filling the table.");
    }
    // After any failure the grid is cut to one empty row and marked incomplete, so the print, copy
    // and export paths refuse it; then the error is shown.
    GrResult->SetRowCount(1);
    GrResult->ClearCells();
    SetTableComplete(false);
    ShowErrorMessage(windowTitle(), message);
    return false;
}

void TFrmStandardGrid::SetTableComplete(bool complete)
{
    fComplete = complete;
    BtPrint->setEnabled(complete);
    BtClip->setEnabled(complete);
    for (QWidget *control : fTableControls)
        control->setEnabled(complete);
    // Clearing the status keeps it from showing a count or sum of the discarded table.
    if (!complete)
        EdSelectie->clear();
}

void TFrmStandardGrid::BtClipClick()
{
    if (!fComplete)
        return;
    // Holding Ctrl during the click copies the table as HTML.
    const bool html = QApplication::keyboardModifiers() & Qt::ControlModifier;
    GrResult->CopyToClipboard(html);
}

void TFrmStandardGrid::BtPrintClick()
{
    // Nothing is printed when the table is incomplete or ExecPrintDialog returns false.
    if (!fComplete || !ExecPrintDialog(this))
        return;
    const int width = GridTextWidth(*GrResult, 0);
    TGridPrintSettings &settings = GrResult->PrintSettings();
    // A title already in the grid's print settings is kept and only an empty one takes the window
    // title; subtitle and margins are overwritten on every print.
    if (settings.title.isEmpty())
        settings.title = windowTitle();
    settings.subtitle = Provenance().SummaryLine();
    settings.headerMargin = 100;
    settings.footerMargin = 100;
    settings.leftMargin = 100;
    settings.rightMargin = 100;
    QPrinter &printer = SharedPrinter();
    // The orientation is set on the shared printer on each print, from the width measured above.
    printer.setPageOrientation(width >= kLandscapeWidth ? QPageLayout::Landscape : QPageLayout::Portrait);
    try {
        GrResult->Print(printer);
    } catch (const ETallionError &error) {
        QMessageBox::warning(this, windowTitle(), error.Message());
    }
}

void TFrmStandardGrid::GrResultSelectionChanged(int left, int top, int right, int bottom)
{
    EdSelectie->setText(SelectionStatusText(*GrResult, left, top, right, bottom));
}

QString TFrmStandardGrid::ProvenanceFileName(const QString &csvFileName)
{
    const QFileInfo info(csvFileName);
    // A .txt or extensionless name gets .txt appended, so the companion never overwrites the CSV:
    // "out" gives "out.txt", "out.txt" gives "out.txt.txt", and "a.b.csv" gives "a.b.txt" in the
    // same folder.
    if (info.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0 || info.suffix().isEmpty())
        return csvFileName + QStringLiteral(".txt");
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".txt"));
}

void TFrmStandardGrid::SaveAsCsv(const QString &fileName) const
{
    // An incomplete table refuses to save, so no CSV of the cleared grid is ever written.
    if (!fComplete)
        throw ETallionError(QStringLiteral("The table could not be filled; nothing was saved."));
    TGridExportOptions options;
    // Cells are written unformatted; the provenance text then goes to the companion file that
    // ProvenanceFileName names.
    options.formatted = false;
    SaveGridToFile(*GrResult, fileName, options);
    SaveTextFile(ProvenanceFileName(fileName), Provenance().Text(windowTitle()));
}

void TFrmStandardGrid::SaveAsCsvClick()
{
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Save as CSV"),
                                                          SafeFileName(windowTitle()) + QStringLiteral(".csv"),
                                                          QStringLiteral("CSV files (*.csv);;All files (*)"));
    // The chosen name is used as it stands; no extension is added here.
    if (fileName.isEmpty())
        return;
    try {
        SaveAsCsv(fileName);
    } catch (const ETallionError &error) {
        QMessageBox::warning(this, windowTitle(), error.Message());
    }
}

void TFrmStandardGrid::ShowSql()
{
    // The SQL window is a child of this one and, being kind 0 by default, frees itself when
    // closed.
    auto *window = new TFrmShowSql(this);
    window->SetStatements(windowTitle(), Provenance());
    window->show();
}

void TFrmStandardGrid::AddMenuEntries(QMenu &menu)
{
    menu.addSeparator();
    // Each entry has its own condition: CSV export needs a complete table, Show SQL recorded
    // statements, and Save selection a selection text.
    menu.addAction(QStringLiteral("Save as CSV..."), this, &TFrmStandardGrid::SaveAsCsvClick)->setEnabled(fComplete);
    QAction *sql = menu.addAction(QStringLiteral("Show SQL"), this, &TFrmStandardGrid::ShowSql);
    sql->setEnabled(!Provenance().statements.isEmpty());
    QAction *selection = menu.addAction(QStringLiteral("Save selection..."), this, &TFrmStandardGrid::SaveSelectionClick);
    selection->setEnabled(!Provenance().selectionText.isEmpty());
}
