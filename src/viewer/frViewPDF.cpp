/*
 * Builds a PDF viewing frame around a TWPViewWrapper: a warning line, the view, a progress bar and
 * a tool bar of buttons driven by actions. The actions are wired to the wrapper's navigation,
 * zoom, print and search calls. Every change reported by the wrapper (page, zoom, load messages)
 * ends in UpdateStatus, which rewrites the page fields, the zoom label and the enabled state of
 * the page actions. ViewPDF is the entry point for loading a file, and an event filter on the
 * search box shows and clears a prompt text.
 */
#include "frViewPDF.h"

#include "viewer/uWPViewWrapper.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPdfView>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Prompt shown in the empty search box; OnSearch and eventFilter compare against it so the prompt
// itself is never searched.
const QString kSearchPrompt = QStringLiteral("..zoek");

}  // namespace

TframViewPDF::TframViewPDF(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrViewPdf"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    lblWarning = new QLabel(this);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->setStyleSheet(QStringLiteral("QLabel { background: #fff3c4; color: #8a1f11; padding: 4px; }"));
    lblWarning->setVisible(false);
    layout->addWidget(lblWarning);

    auto *host = new QWidget(this);
    layout->addWidget(host, 1);
    // The wrapper puts its splitter with bookmarks and view into this host widget through a layout
    // of its own.
    FPDFViewer = new TWPViewWrapper(host);

    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setVisible(false);
    pbProgress->setMaximumHeight(12);
    layout->addWidget(pbProgress);

    actFirstPage = NewAction("actFirstPage", QStringLiteral("First page"), QStringLiteral("Goto the first page"));
    actPrevPage = NewAction("actPrevPage", QStringLiteral("Previous page"), QStringLiteral("Goto the previous page"));
    actNextPage = NewAction("actNextPage", QStringLiteral("Next page"), QStringLiteral("Goto the next page"));
    actLastPage = NewAction("actLastPage", QStringLiteral("Last page"), QStringLiteral("Goto the last page"));
    actToggleBookmarks = NewAction("actToggleBookmarks", QStringLiteral("Bookmarks"), QStringLiteral("Hide or show bookmarks"));
    actZoomOut = NewAction("actZoomOut", QStringLiteral("Zoom Out"), QStringLiteral("Zoom Out"));
    actZoomIn = NewAction("actZoomIn", QStringLiteral("Zoom In"), QStringLiteral("Zoom In"));
    actZoom100 = NewAction("actZoom100", QStringLiteral("Zoom to 100%"), QStringLiteral("Zoom to 100%"));
    actZoomFullWidth = NewAction("actZoomFullWidth", QStringLiteral("Zoom to view Full Width"), QStringLiteral("Zoom to view Full Width"));
    actZoomFullPage = NewAction("actZoomFullPage", QStringLiteral("Zoom to view Full page"), QStringLiteral("Zoom to view Full page"));
    actZoomTwoPages = NewAction("actZoomTwoPages", QStringLiteral("Zoom to view two pages"), QStringLiteral("Zoom to view two pages"));
    actZoomThumbs = NewAction("actZoomThumbs", QStringLiteral("Zoom to view thumbs"), QStringLiteral("Zoom to view thumbs"));
    ActPrint = NewAction("ActPrint", QStringLiteral("Print PDF file"), QStringLiteral("Print PDF file"));
    ActSearch = NewAction("ActSearch", QStringLiteral("Search"), QStringLiteral("Search for text"));
    actSaveAs = NewAction("actSaveAs", QStringLiteral("Save as..."), QString());
    actDeleteCurrentPage = NewAction("actDeleteCurrentPage", QStringLiteral("Delete Current Page..."), QString());
    actAppendPDF = NewAction("actAppendPDF", QStringLiteral("Append PDF to the current PDF..."), QString());
    actOpenPDF = NewAction("actOpenPDF", QStringLiteral("&Open..."), QString());
    actRotateLeft = NewAction("actRotateLeft", QStringLiteral("Rotate Left"), QString());
    actRotateRight = NewAction("actRotateRight", QStringLiteral("Rotate Right"), QString());
    // The view cannot rotate or change a document: those actions stay hidden.
    for (QAction *editing : {actSaveAs, actDeleteCurrentPage, actAppendPDF, actRotateLeft, actRotateRight}) {
        // These actions are hidden before NewButton runs, so their buttons start hidden too; they
        // are also disabled so the menu that lists some of them cannot trigger them.
        editing->setVisible(false);
        editing->setEnabled(false);
    }

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PnlBottomPdf"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 3, 4, 3);
    barLayout->setSpacing(2);
    layout->addWidget(bar);

    btnFirstPage = NewButton(bar, actFirstPage, QStringLiteral("|\u25C0"));
    btnPrevPage = NewButton(bar, actPrevPage, QStringLiteral("\u25C0"));
    // The page field starts at 1 and is overwritten by UpdateStatus once a document is known.
    PageNumber = new QLineEdit(QStringLiteral("1"), bar);
    PageNumber->setObjectName(QStringLiteral("PageNumber"));
    PageNumber->setFixedWidth(44);
    PageNumber->setAlignment(Qt::AlignRight);
    NumPages = new QLabel(bar);
    NumPages->setObjectName(QStringLiteral("NumPages"));
    NumPages->setMinimumWidth(40);
    btnNextPage = NewButton(bar, actNextPage, QStringLiteral("\u25B6"));
    btnLastPage = NewButton(bar, actLastPage, QStringLiteral("\u25B6|"));
    for (QWidget *w : std::initializer_list<QWidget *>{btnFirstPage, btnPrevPage, PageNumber, NumPages, btnNextPage, btnLastPage})
        barLayout->addWidget(w);
    barLayout->addSpacing(12);
    barLayout->addWidget(NewButton(bar, actToggleBookmarks, QStringLiteral("\u2261")));
    barLayout->addWidget(NewButton(bar, actZoomOut, QStringLiteral("\u2212")));
    lblZoomPercentage = new QLabel(QStringLiteral("100%"), bar);
    lblZoomPercentage->setObjectName(QStringLiteral("lblZoomPercentage"));
    lblZoomPercentage->setMinimumWidth(44);
    lblZoomPercentage->setAlignment(Qt::AlignCenter);
    barLayout->addWidget(lblZoomPercentage);
    barLayout->addWidget(NewButton(bar, actZoomIn, QStringLiteral("+")));
    barLayout->addWidget(NewButton(bar, actZoom100, QStringLiteral("1:1")));
    barLayout->addWidget(NewButton(bar, actZoomFullWidth, QStringLiteral("\u2194")));
    barLayout->addWidget(NewButton(bar, actZoomFullPage, QStringLiteral("\u25AF")));
    barLayout->addWidget(NewButton(bar, actZoomTwoPages, QStringLiteral("\u25AF\u25AF")));
    barLayout->addWidget(NewButton(bar, actZoomThumbs, QStringLiteral("\u25A6")));
    barLayout->addSpacing(12);
    EdSearch = new QLineEdit(kSearchPrompt, bar);
    EdSearch->setObjectName(QStringLiteral("EdSearch"));
    EdSearch->setFixedWidth(160);
    // The frame filters the search box's events to handle the prompt and double clicks.
    EdSearch->installEventFilter(this);
    barLayout->addWidget(EdSearch);
    QToolButton *btSearch = NewButton(bar, ActSearch, QStringLiteral("Zoek"));
    btSearch->setObjectName(QStringLiteral("BtSearch"));
    btSearch->setToolTip(QStringLiteral("To search for text"));
    barLayout->addWidget(btSearch);
    QToolButton *btPrint = NewButton(bar, ActPrint, QStringLiteral("Print"));
    btPrint->setObjectName(QStringLiteral("BtPrint"));
    barLayout->addWidget(btPrint);
    barLayout->addWidget(NewButton(bar, actRotateLeft, QStringLiteral("\u21BA")));
    barLayout->addWidget(NewButton(bar, actRotateRight, QStringLiteral("\u21BB")));
    barLayout->addStretch(1);

    // The menu and its button stay hidden, and the button is not added to the bar layout.
    pmTestOptions = new QMenu(this);
    pmTestOptions->setObjectName(QStringLiteral("pmTestOptions"));
    pmTestOptions->addActions({actOpenPDF, actSaveAs, actAppendPDF, actDeleteCurrentPage});
    auto *btnSubMenu = new QToolButton(bar);
    btnSubMenu->setObjectName(QStringLiteral("btnSubMenu"));
    btnSubMenu->setMenu(pmTestOptions);
    btnSubMenu->setVisible(false);

    // The page buttons call the wrapper directly; the wrapper's GotoPage ignores pages out of
    // range, so a click at either end does nothing.
    connect(actFirstPage, &QAction::triggered, FPDFViewer, &TWPViewWrapper::GotoFirstPage);
    connect(actPrevPage, &QAction::triggered, FPDFViewer, &TWPViewWrapper::GotoPrevPage);
    connect(actNextPage, &QAction::triggered, FPDFViewer, &TWPViewWrapper::GotoNextPage);
    connect(actLastPage, &QAction::triggered, FPDFViewer, &TWPViewWrapper::GotoLastPage);
    connect(actToggleBookmarks, &QAction::triggered, FPDFViewer, &TWPViewWrapper::ToggleBookmarks);
    // Zoom actions go through OnZoom so the current page is kept after the new zoom.
    connect(actZoomOut, &QAction::triggered, this, [this] { OnZoom(&TWPViewWrapper::ZoomOut); });
    connect(actZoomIn, &QAction::triggered, this, [this] { OnZoom(&TWPViewWrapper::ZoomIn); });
    connect(actZoom100, &QAction::triggered, this, [this] { OnZoom(&TWPViewWrapper::Zoom100Percent); });
    connect(actZoomFullWidth, &QAction::triggered, this, [this] { OnZoom(&TWPViewWrapper::ZoomFullWidth); });
    connect(actZoomFullPage, &QAction::triggered, this, [this] { OnZoom(&TWPViewWrapper::ZoomFullPage); });
    connect(actZoomTwoPages, &QAction::triggered, this, [this] { OnZoom(&TWPViewWrapper::ZoomTwoPages); });
    connect(actZoomThumbs, &QAction::triggered, this, [this] { OnZoom(&TWPViewWrapper::ZoomThumbs); });
    connect(ActPrint, &QAction::triggered, this, [this] { FPDFViewer->Print(this); });
    connect(ActSearch, &QAction::triggered, this, &TframViewPDF::OnSearch);
    connect(actOpenPDF, &QAction::triggered, this, &TframViewPDF::OnOpen);
    // Pressing Return in the search box runs the same search action as the button.
    connect(EdSearch, &QLineEdit::returnPressed, ActSearch, &QAction::trigger);
    // Typing jumps at once; leaving the field runs UpdateStatus, which puts back the real page
    // when the typed one was not taken.
    connect(PageNumber, &QLineEdit::textEdited, this, &TframViewPDF::OnPageNumberEdited);
    connect(PageNumber, &QLineEdit::editingFinished, this, &TframViewPDF::UpdateStatus);
    connect(FPDFViewer, &TWPViewWrapper::PageChanged, this, &TframViewPDF::UpdateStatus);
    connect(FPDFViewer, &TWPViewWrapper::ViewerMessage, this, &TframViewPDF::OnViewerMessage);
    connect(FPDFViewer->Viewer(), &QPdfView::zoomFactorChanged, this, &TframViewPDF::UpdateStatus);
    connect(FPDFViewer->Viewer(), &QPdfView::zoomModeChanged, this, &TframViewPDF::UpdateStatus);
    // Sets the empty state: no page numbers, page actions disabled and a blank zoom percentage.
    UpdateStatus();
}

// Creates an action owned by the frame whose tooltip falls back to the caption when the hint is
// empty, as for "Save as..."; the status tip then stays empty.
QAction *TframViewPDF::NewAction(const char *name, const QString &caption, const QString &hint)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(hint.isEmpty() ? caption : hint);
    action->setStatusTip(hint);
    return action;
}

QToolButton *TframViewPDF::NewButton(QWidget *parent, QAction *action, const QString &glyph)
{
    auto *button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setText(glyph);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setMinimumWidth(26);
    // Derives the button name by replacing the three-letter prefix, so "actFirstPage" gives
    // "btnFirstPage" and "ActPrint" gives "btnPrint".
    button->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
    button->setVisible(action->isVisible());
    // A tool button with a default action takes the action's text again on every change, so the
    // glyph is put back and the button's visibility follows the action.
    connect(action, &QAction::changed, button, [button, action, glyph] {
        button->setText(glyph);
        button->setVisible(action->isVisible());
    });
    return button;
}

// Keeps the text for Warning() and shows the line only while the text is non-empty.
void TframViewPDF::SetWarning(const QString &text)
{
    fWarning = text;
    lblWarning->setText(text);
    lblWarning->setVisible(!text.isEmpty());
}

void TframViewPDF::HideRotateActions()
{
    actRotateLeft->setVisible(false);
    actRotateRight->setVisible(false);
}

void TframViewPDF::ViewPDF(const QString &fileName)
{
    // When the wrapper's current file does not match the requested name afterwards, the warning
    // names the file; a match clears any earlier warning.
    FPDFViewer->SetCurrentPDF(fileName);
    SetWarning(FPDFViewer->GetCurrentPDF() != fileName ? QStringLiteral("Kan %1 niet laden").arg(fileName)
                                                       : QString());
    FPDFViewer->GotoFirstPage();
    // The view lays its pages out once it has a size; the zoom label follows.
    QTimer::singleShot(0, this, &TframViewPDF::UpdateStatus);
    UpdateStatus();
}

// Reads the page count and the 1-based current page from the wrapper, both 0 without a document,
// and derives every status field from them.
void TframViewPDF::UpdateStatus()
{
    const int pages = FPDFViewer->GetPageCount();
    const int current = FPDFViewer->GetCurrentPage();
    if (pages > 0) {
        NumPages->setText(QStringLiteral("/ %1").arg(pages));
        // Leaves the field alone while the user is typing in it, so a jump does not overwrite the
        // digits.
        if (!PageNumber->hasFocus())
            PageNumber->setText(QString::number(current));
    } else {
        NumPages->clear();
        PageNumber->clear();
    }
    // With 5 pages on page 5, Next and Last are disabled; on page 1, First and Previous are; with
    // no document current is 0, so all four are.
    actNextPage->setEnabled(pages > 0 && current < pages);
    actLastPage->setEnabled(pages > 0 && current < pages);
    actFirstPage->setEnabled(current > 1);
    actPrevPage->setEnabled(current > 1);
    actDeleteCurrentPage->setEnabled(false);
    const int zoom = FPDFViewer->GetZoomPercentage();
    // GetZoomPercentage gives -1 without a document, which shows a bare percent sign.
    lblZoomPercentage->setText(zoom >= 0 ? QString::number(zoom) + QLatin1Char('%') : QStringLiteral("  %"));
}

void TframViewPDF::OnPageNumberEdited(const QString &text)
{
    bool ok = false;
    // Text that is not a whole number, such as "3a", becomes -1, which GotoPage rejects; a number
    // past the last page is rejected the same way.
    const int page = text.trimmed().toInt(&ok);
    FPDFViewer->GotoPage(ok ? page : -1);
    UpdateStatus();
}

void TframViewPDF::OnViewerMessage(int kind, int value)
{
    // Kinds 0 and 3 set the bar's maximum and show it, 1 and 5 move it, and 2 hides it;
    // SetCurrentPDF sends 0 before loading and 2 after. Other kinds only refresh the status.
    switch (kind) {
    case 0:
    case 3:
        pbProgress->setMaximum(value);
        pbProgress->setVisible(true);
        break;
    case 1:
    case 5:
        pbProgress->setValue(value);
        break;
    case 2:
        pbProgress->setVisible(false);
        break;
    default:
        break;
    }
    UpdateStatus();
}

void TframViewPDF::OnSearch()
{
    const QString text = EdSearch->text();
    // An empty box, or one still showing the prompt, is not searched.
    if (text.isEmpty() || text == kSearchPrompt)
        return;
    // The wait cursor covers the search, which reads page text until a hit or the wrap-around back
    // to the start.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool found = FPDFViewer->Search(text);
    QApplication::restoreOverrideCursor();
    UpdateStatus();
    if (found)
        return;
    const QString message = QStringLiteral("%1 niet gevonden").arg(text);
    // A not-found message goes to the handler when one is set, else to a message box titled with
    // the application name.
    if (fMessageHandler)
        fMessageHandler(message);
    else
        QMessageBox::information(this, QApplication::applicationName(), message);
}

void TframViewPDF::OnOpen()
{
    // An empty name, as from a cancelled dialog, leaves the current document shown.
    const QString file = FPDFViewer->SelectPDF(this);
    if (!file.isEmpty())
        ViewPDF(file);
}

// A new zoom keeps the page that was shown.
void TframViewPDF::OnZoom(void (TWPViewWrapper::*zoom)())
{
    // The page is read before zooming and jumped back to afterwards; with no document open it is
    // 0, which GotoPage ignores.
    const int page = FPDFViewer->GetCurrentPage();
    (FPDFViewer->*zoom)();
    FPDFViewer->GotoPage(page);
    UpdateStatus();
}

bool TframViewPDF::eventFilter(QObject *watched, QEvent *event)
{
    // Focus in clears the prompt, focus out with an empty box restores it, and a double click runs
    // the search; the event is passed on in every case.
    if (watched == EdSearch) {
        if (event->type() == QEvent::FocusIn && EdSearch->text() == kSearchPrompt)
            EdSearch->clear();
        else if (event->type() == QEvent::FocusOut && EdSearch->text().isEmpty())
            EdSearch->setText(kSearchPrompt);
        else if (event->type() == QEvent::MouseButtonDblClick)
            ActSearch->trigger();
    }
    return QWidget::eventFilter(watched, event);
}
