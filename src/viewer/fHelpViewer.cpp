/*
 * Implements the help window and the help search over pages compiled into the Qt resource file.
 * HelpPages lists the pages in contents order, and HelpContextPage maps a numeric context to a
 * page with an optional anchor. SearchHelp checks each page's cached plain text for all query
 * words. TFrmHelp is a single window reached through Instance. Its contents list, search results
 * and browser all reach pages through ShowPage, while OnItemActivated also jumps to the first
 * query word when a search result is opened.
 */
#include "fHelpViewer.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

// Q_INIT_RESOURCE must be called outside any namespace, so it sits in this file-scope function,
// which both the window and the search call.
static void InitHelpResources()
{
    Q_INIT_RESOURCE(help);
}

namespace {

const QString kHelpRoot = QStringLiteral("qrc:/help/");

QString PageText(const QString &file)
{
    // The cache stores a result even when the file cannot be opened, so a missing page is read at
    // most once and then searched as empty text.
    static QHash<QString, QString> cache;
    auto it = cache.find(file);
    if (it != cache.end())
        return *it;
    InitHelpResources();
    QFile source(QStringLiteral(":/help/") + file);
    QString text;
    if (source.open(QIODevice::ReadOnly)) {
        // Converting the HTML to plain text keeps tags and entities out of searches, so searching
        // for "td" does not match table markup.
        QTextDocument document;
        document.setHtml(QString::fromUtf8(source.readAll()));
        text = document.toPlainText();
    }
    return *cache.insert(file, text);
}

QString PageFile(const QString &page)
{
    // Strips the anchor, so "selection.html#icpc" becomes "selection.html".
    return page.section(QLatin1Char('#'), 0, 0);
}

}  // namespace

const QVector<THelpPage> &HelpPages()
{
    static const QVector<THelpPage> pages = {
        {QStringLiteral("index.html"), QStringLiteral("Contents")},
        {QStringLiteral("mainwindow.html"), QStringLiteral("The main window")},
        {QStringLiteral("dataframes.html"), QStringLiteral("Dataframes")},
        {QStringLiteral("selection.html"), QStringLiteral("The Selection menu")},
        {QStringLiteral("analyses.html"), QStringLiteral("The analyses")},
        {QStringLiteral("results.html"), QStringLiteral("Result windows")},
        {QStringLiteral("documents.html"), QStringLiteral("Documents, comparison and export")},
        {QStringLiteral("glossary.html"), QStringLiteral("Terms")},
        {QStringLiteral("whatsnew.html"), QStringLiteral("What's new")},
    };
    return pages;
}

QString HelpContextPage(int context)
{
    switch (context) {
    case 1:
        return QStringLiteral("mainwindow.html");
    case 20:
        return QStringLiteral("selection.html");
    case 21:
        return QStringLiteral("selection.html#icpc");
    case 22:
        return QStringLiteral("selection.html#medication");
    case 40:
        return QStringLiteral("analyses.html#episodes");
    case 90:
        return QStringLiteral("analyses.html#medication");
    case 900:
        return QStringLiteral("mainwindow.html#statusbar");
    case 999:
        return QStringLiteral("whatsnew.html");
    default:
        return QStringLiteral("index.html");
    }
}

QStringList SearchHelp(const QString &query)
{
    // Splits the query into words on any run of whitespace. A page matches only when every word
    // occurs in it, ignoring case, and pages come back in HelpPages order.
    const QStringList words = query.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList found;
    if (words.isEmpty())
        return found;
    for (const THelpPage &page : HelpPages()) {
        const QString text = PageText(page.file);
        const bool all = std::all_of(words.begin(), words.end(),
                                     [&](const QString &w) { return text.contains(w, Qt::CaseInsensitive); });
        if (all)
            found << page.file;
    }
    return found;
}

TFrmHelp::TFrmHelp(QWidget *parent) : QDialog(parent)
{
    InitHelpResources();
    setObjectName(QStringLiteral("FrmHelp"));
    setWindowTitle(QStringLiteral("Tallion Help"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    auto *side = new QWidget(splitter);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(6, 6, 6, 6);
    sideLayout->addWidget(new QLabel(QStringLiteral("Contents"), side));
    fContents = new QListWidget(side);
    fContents->setObjectName(QStringLiteral("HelpContents"));
    for (const THelpPage &page : HelpPages()) {
        auto *item = new QListWidgetItem(page.title, fContents);
        item->setData(Qt::UserRole, page.file);
    }
    sideLayout->addWidget(fContents, 3);
    sideLayout->addWidget(new QLabel(QStringLiteral("Search subject"), side));
    auto *searchRow = new QHBoxLayout;
    fSearch = new QLineEdit(side);
    fSearch->setObjectName(QStringLiteral("HelpSearch"));
    fSearch->setPlaceholderText(QStringLiteral("word(s) to look for"));
    auto *go = new QPushButton(QStringLiteral("Zoek"), side);
    // An auto-default button in a QDialog would also take the Enter key. Turning that off means
    // Enter in the search field runs only returnPressed, not a second search through this button.
    go->setAutoDefault(false);
    searchRow->addWidget(fSearch, 1);
    searchRow->addWidget(go);
    sideLayout->addLayout(searchRow);
    fResults = new QListWidget(side);
    fResults->setObjectName(QStringLiteral("HelpResults"));
    sideLayout->addWidget(fResults, 2);

    fBrowser = new QTextBrowser(splitter);
    fBrowser->setObjectName(QStringLiteral("HelpBrowser"));
    // Links outside the resource open in the system browser, while links between help pages stay
    // in this window.
    fBrowser->setOpenExternalLinks(true);
    fBrowser->document()->setDefaultStyleSheet(
        QStringLiteral("h1 { font-size: 15pt; color: #1f3b5a; } h2 { font-size: 12pt; color: #1f3b5a; }"
                       " td, th { padding: 2px 6px; } th { background: #e4eaf1; }"));
    splitter->addWidget(side);
    splitter->addWidget(fBrowser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({250, 610});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    resize(860, 600);

    // Both activated and clicked are connected, so a single click as well as Enter or a
    // double-click opens a page.
    connect(fContents, &QListWidget::itemActivated, this, &TFrmHelp::OnItemActivated);
    connect(fContents, &QListWidget::itemClicked, this, &TFrmHelp::OnItemActivated);
    connect(fResults, &QListWidget::itemActivated, this, &TFrmHelp::OnItemActivated);
    connect(fResults, &QListWidget::itemClicked, this, &TFrmHelp::OnItemActivated);
    connect(fSearch, &QLineEdit::returnPressed, this, &TFrmHelp::RunSearch);
    connect(go, &QPushButton::clicked, this, &TFrmHelp::RunSearch);
    // Context 0 falls to the default case, so the window opens on index.html.
    ShowContext(0);
}

TFrmHelp *TFrmHelp::Instance(QWidget *parent)
{
    // QPointer becomes null once WA_DeleteOnClose deletes the closed window, so the next call
    // builds a fresh one. Only the call that builds it sets the parent.
    static QPointer<TFrmHelp> instance;
    if (!instance) {
        instance = new TFrmHelp(parent);
        instance->setAttribute(Qt::WA_DeleteOnClose, true);
    }
    return instance;
}

void TFrmHelp::ShowPage(const QString &page)
{
    fBrowser->setSource(QUrl(kHelpRoot + page));
    // Rows are matched by file without the anchor, so "analyses.html#medication" still selects
    // "The analyses".
    const QString file = PageFile(page);
    for (int i = 0; i < fContents->count(); ++i)
        if (fContents->item(i)->data(Qt::UserRole).toString() == file)
            fContents->setCurrentRow(i);
}

QString TFrmHelp::CurrentPage() const
{
    const QUrl source = fBrowser->source();
    // Rebuilds the form ShowPage takes; for example, qrc:/help/selection.html#icpc gives
    // "selection.html#icpc".
    QString page = source.path().section(QLatin1Char('/'), -1);
    if (source.hasFragment())
        page += QLatin1Char('#') + source.fragment();
    return page;
}

void TFrmHelp::ShowContext(int context)
{
    ShowPage(HelpContextPage(context));
}

void TFrmHelp::ShowSearch()
{
    fSearch->setFocus();
    fSearch->selectAll();
}

void TFrmHelp::RunSearch()
{
    fResults->clear();
    // Simplified so that the first word can later be cut out at the first single space.
    fLastQuery = fSearch->text().simplified();
    const QStringList pages = SearchHelp(fLastQuery);
    for (const THelpPage &page : HelpPages()) {
        if (!pages.contains(page.file))
            continue;
        auto *item = new QListWidgetItem(page.title, fResults);
        item->setData(Qt::UserRole, page.file);
    }
    // The not-found item carries no UserRole data, so OnItemActivated ignores clicks on it.
    if (pages.isEmpty() && !fLastQuery.isEmpty())
        new QListWidgetItem(QStringLiteral("%1 niet gevonden").arg(fLastQuery), fResults);
    else if (!pages.isEmpty()) {
        fResults->setCurrentRow(0);
        // The first result is shown at once, with its first query word found.
        OnItemActivated(fResults->item(0));
    }
}

void TFrmHelp::OnItemActivated(QListWidgetItem *item)
{
    const QString file = item ? item->data(Qt::UserRole).toString() : QString();
    if (file.isEmpty())
        return;
    ShowPage(file);
    if (item->listWidget() == fResults && !fLastQuery.isEmpty()) {
        const QString first = fLastQuery.section(QLatin1Char(' '), 0, 0);
        // Moves the cursor to the start so that find searches the whole page and selects the first
        // occurrence of the query's first word.
        fBrowser->moveCursor(QTextCursor::Start);
        fBrowser->find(first);
    }
}
