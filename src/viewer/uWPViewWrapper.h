#pragma once

// TWPViewWrapper drives the PDF view (Qt PDF) hosted in a frame and hides
// it behind named operations: load, navigate, zoom, bookmarks, search and
// print. Pages count from 1 here.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QPdfBookmarkModel;
class QPdfDocument;
class QPdfView;
class QPrinter;
class QSplitter;
class QStandardItemModel;
class QTreeView;
class QWidget;

class TWPViewWrapper : public QObject {
    Q_OBJECT
public:
    // The view modes: one page at a time, or continuous pages.
    enum class TViewMode { SinglePage, Continuous };

    // Creates the view as a child of parent, filling it.
    explicit TWPViewWrapper(QWidget *parent);
    ~TWPViewWrapper() override;

    // Loads the file when it differs from the current one and exists; the
    // current file becomes empty when it cannot be shown.
    void SetCurrentPDF(const QString &fileName);
    QString GetCurrentPDF() const { return FCurrentFile; }
    // "No PDF", "File not found" or the file shown.
    QString FileState() const;

    int GetPageCount() const;
    int GetCurrentPage() const;
    void GotoFirstPage();
    void GotoPrevPage();
    void GotoNextPage();
    void GotoLastPage();
    // Pages outside 1..count are ignored.
    void GotoPage(int page);

    // The zoom in percent, -1 without a document.
    int GetZoomPercentage() const;
    void Zoom100Percent();
    void ZoomFullPage();
    void ZoomFullWidth();
    void ZoomIn();
    void ZoomOut();
    void ZoomThumbs();
    void ZoomTwoPages();

    void ToggleBookmarks();
    void ShowBookmarks();
    void HideBookmarks();
    bool BookmarksVisible() const;

    // Finds the text (case-insensitive) from the current page on; the same
    // text as the last search continues after the last hit, wrapping round
    // the document once. Goes to the page of the hit; false when none.
    bool Search(const QString &text);
    // The page (from 1) of the last hit, 0 when none.
    int LastHitPage() const { return fHitPage + 1; }

    // The print dialog, then the chosen pages to the printer.
    void Print(QWidget *dialogParent);
    // Pages first..last (from 1, cut to the document) to the printer, each
    // fitted to the printable area; false when nothing could be printed.
    bool PrintPages(QPrinter &printer, int first, int last);

    void SetViewMode(TViewMode mode);
    TViewMode ViewMode() const { return FViewMode; }
    void SetFocus();

    // File dialogs for one or several PDF files; empty when cancelled.
    QString SelectPDF(QWidget *dialogParent);
    QStringList SelectPDFs(QWidget *dialogParent);

    QPdfView *Viewer() const { return FPDFViewer; }
    QPdfDocument *Document() const { return fDocument; }
    bool PDFHasChanged() const { return FPDFHasChanged; }

signals:
    void PageChanged(int page);
    // 0 loading started (value: pages), 2 loading ended.
    void ViewerMessage(int kind, int value);

private:
    void OnBookmarkActivated();
    void FillNavigation();
    // The zoom of the view in effect, whatever its zoom mode.
    double EffectiveZoom() const;
    void SetCustomZoom(double factor);
    double PagePixelHeight(int page) const;
    double PagePixelWidth(int page) const;
    void JumpTo(int page);
    void ScrollToPoint(int page, double pointsFromTop);

    QSplitter *fSplitter = nullptr;
    QPdfView *FPDFViewer = nullptr;
    QTreeView *fBookmarks = nullptr;
    QPdfDocument *fDocument = nullptr;
    QPdfBookmarkModel *fBookmarkModel = nullptr;
    QStandardItemModel *fPageList = nullptr;
    QPointer<QWidget> FParent;
    QString FCurrentFile;
    QString FLastSearch;
    QString fDefaultOpenSavePath;
    TViewMode FViewMode = TViewMode::Continuous;
    bool FPDFHasChanged = false;
    int fHitPage = -1;
    int fHitIndex = -1;
};
