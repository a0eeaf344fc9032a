#pragma once

// TframViewPDF: a PDF view with a page tool bar (first, previous, page
// number, next, last), a zoom and search tool bar, a warning line and a
// progress bar.

#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QToolButton;
class TWPViewWrapper;

class TframViewPDF : public QWidget {
    Q_OBJECT
public:
    explicit TframViewPDF(QWidget *parent = nullptr);

    // Shows the file; when it cannot be shown the warning line says so.
    void ViewPDF(const QString &fileName);
    TWPViewWrapper *Wrapper() const { return FPDFViewer; }
    QString Warning() const { return fWarning; }
    // Messages the frame shows ("%s niet gevonden"); a message box unless set.
    void SetMessageHandler(std::function<void(const QString &)> handler) { fMessageHandler = std::move(handler); }
    // Hides the rotate actions (the document window does so for its documents).
    void HideRotateActions();

    QLineEdit *PageNumber;
    QLabel *NumPages;
    QToolButton *btnFirstPage;
    QToolButton *btnPrevPage;
    QToolButton *btnNextPage;
    QToolButton *btnLastPage;
    QLabel *lblZoomPercentage;
    QLineEdit *EdSearch;
    QLabel *lblWarning;
    QProgressBar *pbProgress;

    QAction *actFirstPage;
    QAction *actPrevPage;
    QAction *actNextPage;
    QAction *actLastPage;
    QAction *actToggleBookmarks;
    QAction *actZoomOut;
    QAction *actZoomIn;
    QAction *actZoom100;
    QAction *actZoomFullWidth;
    QAction *actZoomFullPage;
    QAction *actZoomTwoPages;
    QAction *actZoomThumbs;
    QAction *ActPrint;
    QAction *ActSearch;
    QAction *actSaveAs;
    QAction *actDeleteCurrentPage;
    QAction *actAppendPDF;
    QAction *actOpenPDF;
    QAction *actRotateLeft;
    QAction *actRotateRight;

    void UpdateStatus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *NewAction(const char *name, const QString &caption, const QString &hint);
    QToolButton *NewButton(QWidget *parent, QAction *action, const QString &glyph);
    void SetWarning(const QString &text);
    void OnPageNumberEdited(const QString &text);
    void OnViewerMessage(int kind, int value);
    void OnSearch();
    void OnOpen();
    void OnZoom(void (TWPViewWrapper::*zoom)());

    TWPViewWrapper *FPDFViewer;
    QMenu *pmTestOptions;
    QString fWarning;
    std::function<void(const QString &)> fMessageHandler;
};
