/*
 * Wraps a Qt PDF document and view into a viewer with a bookmark pane, page navigation, zoom
 * presets, text search and printing. The constructor builds a splitter holding a bookmark tree and
 * the view inside the parent widget, and SetCurrentPDF loads a file and resets the search state
 * and navigation. Pages are 1-based in the public calls and 0-based toward the Qt classes, with 0
 * standing for no document. Several zoom calculations rebuild the view's layout from page point
 * sizes, screen dots per inch, margins and spacing.
 */
#include "uWPViewWrapper.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfSelection>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Each zoom in multiplies the factor by 1.25 and each zoom out divides it by 1.25, clamped to
// 0.1..8, so 1.0 goes to 1.25 and then to 1.5625.
constexpr double kZoomStep = 1.25;
constexpr double kZoomMin = 0.1;
constexpr double kZoomMax = 8.0;
constexpr int kThumbPagesInView = 4;
constexpr int kPrintDpi = 300;
constexpr double kHitAbove = 48.0;  // pixels shown above a search hit

// Pixels per point on the screen, as the view lays its pages out.
double ScreenScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // At 96 logical dots per inch a point is 96/72 ≈ 1.333 pixels; without a screen, 96 is
    // assumed.
    return (screen ? screen->logicalDotsPerInch() : 96.0) / 72.0;
}

}  // namespace

TWPViewWrapper::TWPViewWrapper(QWidget *parent) : QObject(parent), FParent(parent)
{
    fDefaultOpenSavePath = QCoreApplication::applicationDirPath();
    fDocument = new QPdfDocument(this);
    fBookmarkModel = new QPdfBookmarkModel(this);
    fBookmarkModel->setDocument(fDocument);
    fPageList = new QStandardItemModel(this);

    // The splitter goes into the parent, which gets a layout of its own when one is passed; the
    // view gets 730 of the 880 initial pixels and all extra width.
    fSplitter = new QSplitter(Qt::Horizontal, parent);
    fSplitter->setObjectName(QStringLiteral("PdfSplitter"));
    fBookmarks = new QTreeView(fSplitter);
    fBookmarks->setObjectName(QStringLiteral("PdfBookmarks"));
    fBookmarks->setModel(fBookmarkModel);
    fBookmarks->setHeaderHidden(true);
    fBookmarks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fBookmarks->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fBookmarks->setTextElideMode(Qt::ElideRight);
    FPDFViewer = new QPdfView(fSplitter);
    FPDFViewer->setObjectName(QStringLiteral("PdfView"));
    FPDFViewer->setDocument(fDocument);
    FPDFViewer->setPageMode(QPdfView::PageMode::MultiPage);
    FPDFViewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FPDFViewer->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    fSplitter->addWidget(fBookmarks);
    fSplitter->addWidget(FPDFViewer);
    fSplitter->setStretchFactor(1, 1);
    fSplitter->setSizes({150, 730});
    if (parent) {
        auto *layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(fSplitter);
    }

    connect(FPDFViewer->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
            [this](int page) { emit PageChanged(page + 1); });
    connect(fBookmarks, &QTreeView::activated, this, &TWPViewWrapper::OnBookmarkActivated);
    // Both activation and a single click jump to the bookmark's page.
    connect(fBookmarks, &QTreeView::clicked, this, &TWPViewWrapper::OnBookmarkActivated);
}

TWPViewWrapper::~TWPViewWrapper() = default;

void TWPViewWrapper::SetCurrentPDF(const QString &fileName)
{
    // Loading the file already shown is skipped, which keeps the page, zoom and search position.
    if (fileName == FCurrentFile && !FCurrentFile.isEmpty())
        return;
    // A missing file, or a failed or empty load, closes the document and reports page 0, leaving
    // the current file empty.
    if (!QFileInfo(fileName).isFile()) {
        fDocument->close();
        FCurrentFile.clear();
        emit PageChanged(0);
        return;
    }
    emit ViewerMessage(0, 0);
    const QPdfDocument::Error error = fDocument->load(fileName);
    emit ViewerMessage(2, 0);
    if (error != QPdfDocument::Error::None || fDocument->pageCount() == 0) {
        fDocument->close();
        FCurrentFile.clear();
        emit PageChanged(0);
        return;
    }
    // Only a successful load reaches here: the search restarts from scratch and the navigation
    // pane is rebuilt for the new document.
    FCurrentFile = fileName;
    FPDFHasChanged = false;
    FLastSearch.clear();
    fHitPage = -1;
    fHitIndex = -1;
    FillNavigation();
    SetViewMode(FViewMode);
    SetFocus();
    emit PageChanged(GetCurrentPage());
}

QString TWPViewWrapper::FileState() const
{
    if (FCurrentFile.isEmpty())
        return QStringLiteral("No PDF");
    if (!QFileInfo::exists(FCurrentFile))
        return QStringLiteral("File not found");
    return FCurrentFile;
}

int TWPViewWrapper::GetPageCount() const
{
    return FCurrentFile.isEmpty() ? 0 : fDocument->pageCount();
}

int TWPViewWrapper::GetCurrentPage() const
{
    // The navigator's page is 0-based, so 1 is added; 0 means no document.
    return GetPageCount() > 0 ? FPDFViewer->pageNavigator()->currentPage() + 1 : 0;
}

void TWPViewWrapper::JumpTo(int page)
{
    FPDFViewer->pageNavigator()->jump(page, QPointF(), FPDFViewer->pageNavigator()->currentZoom());
}

// Scrolls so that a height on the page (in points from its top) is near the
// top of the view; the pages lie one below the other, spaced and within the
// document margins, as the view lays them out.
void TWPViewWrapper::ScrollToPoint(int page, double pointsFromTop)
{
    // The top of a page is the top margin plus, in multi-page mode, the rounded heights of the
    // pages before it and one spacing after each. With margin 6, spacing 3 and A4 pages (842 pt,
    // 1122.7 px) at zoom 1, 0-based page 1 starts at 6 + 1123 + 3 = 1132, and a hit 100 points
    // down scrolls to 1132 + 133.3 - 48 ≈ 1217.
    const double zoom = EffectiveZoom();
    const int margin = FPDFViewer->documentMargins().top();
    double top = margin;
    if (FPDFViewer->pageMode() == QPdfView::PageMode::MultiPage)
        for (int i = 0; i < page; ++i)
            top += std::round(PagePixelHeight(i) * zoom) + FPDFViewer->pageSpacing();
    const double target = top + pointsFromTop * ScreenScale() * zoom - kHitAbove;
    FPDFViewer->verticalScrollBar()->setValue(static_cast<int>(std::max(0.0, target)));
}

void TWPViewWrapper::GotoFirstPage()
{
    GotoPage(1);
}

void TWPViewWrapper::GotoPrevPage()
{
    GotoPage(GetCurrentPage() - 1);
}

void TWPViewWrapper::GotoNextPage()
{
    GotoPage(GetCurrentPage() + 1);
}

void TWPViewWrapper::GotoLastPage()
{
    GotoPage(GetPageCount());
}

void TWPViewWrapper::GotoPage(int page)
{
    // Pages outside 1..count are ignored, which covers every page when there is no document.
    if (page < 1 || page > GetPageCount())
        return;
    JumpTo(page - 1);
}

double TWPViewWrapper::PagePixelHeight(int page) const
{
    return fDocument->pagePointSize(page).height() * ScreenScale();
}

double TWPViewWrapper::PagePixelWidth(int page) const
{
    return fDocument->pagePointSize(page).width() * ScreenScale();
}

double TWPViewWrapper::EffectiveZoom() const
{
    // Fit modes are computed from the current page's size, using page 0 when there is none.
    const int page = qMax(0, GetCurrentPage() - 1);
    const QMargins margins = FPDFViewer->documentMargins();
    const QSize area = FPDFViewer->viewport()->size();
    switch (FPDFViewer->zoomMode()) {
    case QPdfView::ZoomMode::FitToWidth:
        // An 800-pixel viewport with 6-pixel side margins and an A4 page of 595 points (793.3
        // pixels) gives 788 / 793.3 ≈ 0.993, shown as 99%.
        return (area.width() - margins.left() - margins.right()) / PagePixelWidth(page);
    case QPdfView::ZoomMode::FitInView:
        return std::min((area.width() - margins.left() - margins.right()) / PagePixelWidth(page),
                        (area.height() - margins.top() - margins.bottom()) / PagePixelHeight(page));
    case QPdfView::ZoomMode::Custom:
        break;
    }
    return FPDFViewer->zoomFactor();
}

int TWPViewWrapper::GetZoomPercentage() const
{
    if (GetPageCount() == 0)
        return -1;
    // Rounded to the nearest whole percent; -1 means no document.
    return static_cast<int>(std::lround(EffectiveZoom() * 100.0));
}

void TWPViewWrapper::SetCustomZoom(double factor)
{
    FPDFViewer->setZoomMode(QPdfView::ZoomMode::Custom);
    // Custom mode is set so that the factor, clamped to 0.1..8, decides the layout instead of a
    // fit mode.
    FPDFViewer->setZoomFactor(std::clamp(factor, kZoomMin, kZoomMax));
}

void TWPViewWrapper::Zoom100Percent()
{
    SetCustomZoom(1.0);
}

void TWPViewWrapper::ZoomFullPage()
{
    FPDFViewer->setZoomMode(QPdfView::ZoomMode::FitInView);
}

void TWPViewWrapper::ZoomFullWidth()
{
    FPDFViewer->setZoomMode(QPdfView::ZoomMode::FitToWidth);
}

void TWPViewWrapper::ZoomIn()
{
    // Starts from the effective zoom, so zooming in from fit to width at 99% gives 124%.
    SetCustomZoom(EffectiveZoom() * kZoomStep);
}

void TWPViewWrapper::ZoomOut()
{
    SetCustomZoom(EffectiveZoom() / kZoomStep);
}

// Two pages one above the other fill the height of the view.
void TWPViewWrapper::ZoomTwoPages()
{
    if (GetPageCount() == 0)
        return;
    SetViewMode(TViewMode::Continuous);
    const QMargins margins = FPDFViewer->documentMargins();
    // The available height is the viewport minus the top and bottom margins and the one spacing
    // between the two pages.
    const double height = FPDFViewer->viewport()->height() - margins.top() - margins.bottom() - FPDFViewer->pageSpacing();
    SetCustomZoom(height / (2.0 * PagePixelHeight(qMax(0, GetCurrentPage() - 1))));
}

// Small pages, several in the height of the view.
void TWPViewWrapper::ZoomThumbs()
{
    if (GetPageCount() == 0)
        return;
    SetViewMode(TViewMode::Continuous);
    // With a 600-pixel viewport, spacing 3 and A4 pages, the factor is (600 - 12) / (4 × 1122.7) ≈
    // 0.131, so about four pages fit.
    const double height = FPDFViewer->viewport()->height() - kThumbPagesInView * FPDFViewer->pageSpacing();
    SetCustomZoom(height / (kThumbPagesInView * PagePixelHeight(qMax(0, GetCurrentPage() - 1))));
}

void TWPViewWrapper::ToggleBookmarks()
{
    if (BookmarksVisible())
        HideBookmarks();
    else
        ShowBookmarks();
}

void TWPViewWrapper::ShowBookmarks()
{
    fBookmarks->setVisible(true);
}

void TWPViewWrapper::HideBookmarks()
{
    fBookmarks->setVisible(false);
}

bool TWPViewWrapper::BookmarksVisible() const
{
    // isHidden reads the pane's own flag, so the state is right even while the window is not
    // shown.
    return !fBookmarks->isHidden();
}

// The document's bookmarks; a document without them gets a list of its pages.
void TWPViewWrapper::FillNavigation()
{
    fPageList->clear();
    // A document with bookmarks uses the bookmark model as a tree; otherwise one flat item per
    // page stores the 0-based page under the same Page role, so OnBookmarkActivated reads both
    // kinds of item alike.
    if (fBookmarkModel->rowCount() > 0) {
        fBookmarks->setModel(fBookmarkModel);
        fBookmarks->setRootIsDecorated(true);
        return;
    }
    for (int page = 0; page < fDocument->pageCount(); ++page) {
        auto *item = new QStandardItem(QStringLiteral("Page %1").arg(page + 1));
        item->setData(page, static_cast<int>(QPdfBookmarkModel::Role::Page));
        item->setEditable(false);
        fPageList->appendRow(item);
    }
    fBookmarks->setModel(fPageList);
    fBookmarks->setRootIsDecorated(false);
}

void TWPViewWrapper::OnBookmarkActivated()
{
    const QModelIndex index = fBookmarks->currentIndex();
    if (!index.isValid())
        return;
    // The Page role holds a 0-based page, hence the +1 for GotoPage.
    const int page = index.data(static_cast<int>(QPdfBookmarkModel::Role::Page)).toInt();
    GotoPage(page + 1);
}

bool TWPViewWrapper::Search(const QString &text)
{
    const int pages = GetPageCount();
    if (pages == 0 || text.isEmpty())
        return false;
    // A new text starts at the top of the current page; repeating the last text continues one
    // character after the previous hit.
    int startPage = qMax(0, GetCurrentPage() - 1);
    int startIndex = 0;
    if (text == FLastSearch && fHitPage >= 0) {
        startPage = fHitPage;
        startIndex = fHitIndex + 1;
    }
    FLastSearch = text;
    // Every page once from the start page, then the start page's part before it.
    for (int step = 0; step <= pages; ++step) {
        // With 3 pages starting on page 1, the steps visit pages 1, 2, 0 and 1 again; the final
        // revisit only accepts hits before the start index, so a document with a single hit finds
        // that same hit on every repeat.
        const int page = (startPage + step) % pages;
        const QString pageText = fDocument->getAllText(page).text();
        const int from = step == 0 ? startIndex : 0;
        const int hit = pageText.indexOf(text, from, Qt::CaseInsensitive);
        if (hit < 0 || (step == pages && hit >= startIndex))
            continue;
        fHitPage = page;
        fHitIndex = hit;
        // The hit's bounding box gives its height on the page in points, which is used to scroll
        // the hit near the top of the view.
        const QRectF where = fDocument->getSelectionAtIndex(page, hit, static_cast<int>(text.size())).boundingRectangle();
        JumpTo(page);
        ScrollToPoint(page, where.top());
        return true;
    }
    // When nothing is found the position is cleared, so the next search for the same text starts
    // over from the current page.
    fHitPage = -1;
    fHitIndex = -1;
    return false;
}

void TWPViewWrapper::Print(QWidget *dialogParent)
{
    const int pages = GetPageCount();
    if (pages == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QFileInfo(FCurrentFile).completeBaseName());
    // The dialog offers pages 1..count and a current-page choice; a chosen range is clamped to the
    // document.
    printer.setFromTo(1, pages);
    QPrintDialog dialog(&printer, dialogParent);
    dialog.setMinMax(1, pages);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int first = 1;
    int last = pages;
    if (printer.printRange() == QPrinter::PageRange) {
        first = qMax(1, printer.fromPage());
        last = qMin(pages, printer.toPage());
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = GetCurrentPage();
    }
    PrintPages(printer, first, last);
}

bool TWPViewWrapper::PrintPages(QPrinter &printer, int first, int last)
{
    // The bounds are clamped, and an empty range or a printer that cannot start painting returns
    // false.
    first = qMax(1, first);
    last = qMin(GetPageCount(), last);
    if (first > last)
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        const QRect area = painter.viewport();
        const QSizeF points = fDocument->pagePointSize(page - 1);
        // The target size is the page at printer resolution, shrunk to the painter viewport
        // keeping its aspect ratio; it is centred across the page and placed at the top.
        QSize target = (points * printer.resolution() / 72.0).toSize();
        target.scale(area.size(), Qt::KeepAspectRatio);
        // Rendered at no more than kPrintDpi, then scaled onto the page.
        const QSize pixels = (points * std::min<double>(printer.resolution(), kPrintDpi) / 72.0).toSize();
        // At 1200 dpi, an A4 page of 595 × 842 points is rendered at 300 dpi as 2479 × 3508 pixels
        // and drawn stretched over the target.
        const QImage image = fDocument->render(page - 1, pixels);
        painter.drawImage(QRect(QPoint(area.x() + (area.width() - target.width()) / 2, area.y()), target), image);
    }
    return painter.end();
}

void TWPViewWrapper::SetViewMode(TViewMode mode)
{
    FViewMode = mode;
    FPDFViewer->setPageMode(mode == TViewMode::Continuous ? QPdfView::PageMode::MultiPage
                                                          : QPdfView::PageMode::SinglePage);
}

void TWPViewWrapper::SetFocus()
{
    FPDFViewer->setFocus();
}

QString TWPViewWrapper::SelectPDF(QWidget *dialogParent)
{
    return QFileDialog::getOpenFileName(dialogParent, QStringLiteral("Open PDF"), fDefaultOpenSavePath,
                                        QStringLiteral("PDF files (*.pdf)"));
}

QStringList TWPViewWrapper::SelectPDFs(QWidget *dialogParent)
{
    return QFileDialog::getOpenFileNames(dialogParent, QStringLiteral("Open PDF files"), fDefaultOpenSavePath,
                                         QStringLiteral("PDF files (*.pdf)"));
}
