/*
 * Searches grid cells for text and drives two search interfaces over that search. CellsInOrder
 * builds the list of (col,row) points a search visits from the scope and direction, CellMatches
 * tests one cell's text against the options, and FindInGrid walks that list from the cell after a
 * given point. TGridSearch keeps the last options and last hit so FindNext continues where the
 * dialog's search stopped, while TGridFindDialog only moves options to and from its widgets.
 * TGridFindBar searches data rows forward or backward with default options, wraps once round the
 * grid and can install a highlight predicate on the grid.
 */
#include "uGridFind.h"

#include "state/uStrUtils.h"
#include "windows/uGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString WildcardPattern(const QString &text)
{
    // Turns wildcard text into a regex: '*' becomes '.*', '?' becomes '.', and every other
    // character is escaped, so a*.txt gives a.*\.txt.
    QString pattern;
    for (const QChar c : text) {
        if (c == QLatin1Char('*'))
            pattern += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            pattern += QLatin1Char('.');
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    return pattern;
}

QList<QPoint> CellsInOrder(const TGrid &grid, const TGridFindOptions &options)
{
    // Without fixed cells, row 0 and every row after LastDataRow are skipped, which leaves out the
    // header and footer.
    int firstRow = options.findInFixedCells ? 0 : 1;
    int lastRow = options.findInFixedCells ? grid.RowCount() - 1 : grid.LastDataRow();
    QList<int> columns = grid.VisibleColumns();
    switch (options.scope) {
    case TFindScope::CurrentRow:
        // Scope is applied after the fixed-cell bounds are set, so CurrentRow and SelectedCells
        // replace those row bounds entirely and can reach fixed rows.
        firstRow = lastRow = grid.Row();
        break;
    case TFindScope::CurrentColumn:
        // CurrentColumn searches grid.Col() whether or not that column is visible.
        columns = {grid.Col()};
        break;
    case TFindScope::SelectedCells: {
        const TGridRect selection = grid.Selection();
        firstRow = selection.top;
        lastRow = selection.bottom;
        // Selected columns keep the visible order; hidden columns inside the selection are left
        // out.
        columns.erase(std::remove_if(columns.begin(), columns.end(),
                                     [&](int c) { return c < selection.left || c > selection.right; }),
                      columns.end());
        break;
    }
    case TFindScope::AllCells:
        break;
    }
    QList<QPoint> cells;
    // Returns an empty list when there is no current row, no column, or a single negative column,
    // so FindInGrid then reports (-1,-1).
    if (firstRow < 0 || columns.isEmpty() || (columns.size() == 1 && columns.first() < 0))
        return cells;
    // Top-to-bottom and bottom-to-top walk column by column, the other two row by row; backward
    // directions reverse the whole forward list, so columns 0-1 over rows 1-2 by rows give
    // (0,1),(1,1),(0,2),(1,2) and right-to-left gives (1,2),(0,2),(1,1),(0,1).
    const bool byColumn = options.direction == TFindDirection::TopToBottom || options.direction == TFindDirection::BottomToTop;
    if (byColumn) {
        for (int c : columns)
            for (int r = firstRow; r <= lastRow; ++r)
                cells << QPoint(c, r);
    } else {
        for (int r = firstRow; r <= lastRow; ++r)
            for (int c : columns)
                cells << QPoint(c, r);
    }
    if (options.direction == TFindDirection::BottomToTop || options.direction == TFindDirection::RightToLeft)
        std::reverse(cells.begin(), cells.end());
    return cells;
}

}  // namespace

bool CellMatches(const QString &cellText, const TGridFindOptions &options)
{
    // Empty search text matches no cell.
    if (options.text.isEmpty())
        return false;
    const QString text = options.ignoreHtmlTags ? StripTags(cellText) : cellText;
    const Qt::CaseSensitivity cs = options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QRegularExpression::PatternOptions reOptions =
        options.caseSensitive ? QRegularExpression::NoPatternOption : QRegularExpression::CaseInsensitiveOption;
    // Wildcards take precedence over whole words and first-char matching, and the pattern is
    // anchored, so ab* matches abc but not xabc.
    if (options.wildcards) {
        const QRegularExpression re(QRegularExpression::anchoredPattern(WildcardPattern(options.text)), reOptions);
        return re.match(text).hasMatch();
    }
    // Whole words are bounded by lookarounds on word characters, so cat matches "the cat." but not
    // "cats"; with matchFromFirstChar the word must also start the cell.
    if (options.wholeWords) {
        const QString word = QRegularExpression::escape(options.text);
        const QRegularExpression re((options.matchFromFirstChar ? QStringLiteral("^") : QStringLiteral("(?<!\\w)")) + word
                                        + QStringLiteral("(?!\\w)"),
                                    reOptions);
        return re.match(text).hasMatch();
    }
    // Plain matching is startsWith or contains with the chosen case sensitivity.
    if (options.matchFromFirstChar)
        return text.startsWith(options.text, cs);
    return text.contains(options.text, cs);
}

QPoint FindInGrid(const TGrid &grid, const TGridFindOptions &options, QPoint after)
{
    const QList<QPoint> cells = CellsInOrder(grid, options);
    // indexOf gives -1 when after is (-1,-1) or outside the scope, so the scan starts at index 0;
    // otherwise it begins just past after and never wraps.
    const int start = cells.indexOf(after) + 1;
    for (int i = start; i < cells.size(); ++i)
        if (CellMatches(grid.Cells(cells.at(i).x(), cells.at(i).y()), options))
            return cells.at(i);
    return QPoint(-1, -1);
}

// ---------------------------------------------------------------------------

TGridSearch::TGridSearch(TGrid *grid) : QObject(grid), fGrid(grid)
{
    // The default message sink shows an information box over the grid's window, titled with that
    // window's title; callers may replace ShowMessage.
    ShowMessage = [grid](const QString &text) { QMessageBox::information(grid->window(), grid->window()->windowTitle(), text); };
}

bool TGridSearch::Find(const TGridFindOptions &options, bool fromStart)
{
    // Options are stored even when nothing is found, so a later FindNext repeats this search.
    fOptions = options;
    // fromStart passes (-1,-1) so the scan begins at the first cell of the scope.
    const QPoint found = FindInGrid(*fGrid, options, fromStart ? QPoint(-1, -1) : fLast);
    if (found.x() < 0)
        return false;
    fLast = found;
    // Only hits from row 1 on get a selection range; a hit in the header row only becomes the
    // current cell.
    if (found.y() >= 1)
        fGrid->SelectRange({found.x(), found.y(), found.x(), found.y()});
    fGrid->SetCurrentCell(found.x(), found.y());
    return true;
}

void TGridSearch::Execute()
{
    TGridFindDialog dialog(fGrid->window());
    dialog.SetOptions(fOptions);
    // The dialog opens with the last options, and cancelling leaves them unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!Find(dialog.Options(), true))
        ShowMessage(QStringLiteral("Could not find text"));
}

void TGridSearch::FindNext()
{
    // With no earlier search text, find next opens the dialog instead.
    if (fOptions.text.isEmpty()) {
        Execute();
        return;
    }
    // Continues from fLast without wrapping; once the end of the scope is passed it reports no
    // more matches and fLast stays at the last hit.
    if (!Find(fOptions, false))
        ShowMessage(QStringLiteral("No more occurences of text ") + fOptions.text);
}

// ---------------------------------------------------------------------------

TGridFindDialog::TGridFindDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Find text"));
    auto *layout = new QVBoxLayout(this);

    auto *textRow = new QHBoxLayout;
    textRow->addWidget(new QLabel(QStringLiteral("Text to find"), this));
    fText = new QComboBox(this);
    fText->setEditable(true);
    fText->setMinimumWidth(240);
    textRow->addWidget(fText, 1);
    layout->addLayout(textRow);

    auto *groups = new QGridLayout;
    auto *direction = new QGroupBox(QStringLiteral("Direction"), this);
    auto *directionLayout = new QVBoxLayout(direction);
    // Button order must follow the enumerator order of TFindDirection, since SetOptions and
    // Options convert between list index and enum.
    for (const char *caption : {"Forward (top to bottom)", "Forward (left to right)", "Backward (bottom to top)",
                                "Backward (right to left)"}) {
        fDirections << new QRadioButton(QString::fromLatin1(caption), direction);
        directionLayout->addWidget(fDirections.last());
    }
    auto *scope = new QGroupBox(QStringLiteral("Scope"), this);
    auto *scopeLayout = new QVBoxLayout(scope);
    // The scope captions likewise follow the enumerator order of TFindScope.
    for (const char *caption : {"All cells", "Current row only", "Current column only", "Selected cells"}) {
        fScopes << new QRadioButton(QString::fromLatin1(caption), scope);
        scopeLayout->addWidget(fScopes.last());
    }
    auto *options = new QGroupBox(QStringLiteral("Options"), this);
    auto *optionsLayout = new QGridLayout(options);
    fCase = new QCheckBox(QStringLiteral("&Case sensitive"), options);
    fWholeWords = new QCheckBox(QStringLiteral("&Whole words only"), options);
    fFirstChar = new QCheckBox(QStringLiteral("&Match from first char"), options);
    fIgnoreHtml = new QCheckBox(QStringLiteral("&Ignore HTML tags"), options);
    fFixedCells = new QCheckBox(QStringLiteral("&Find in fixed cells"), options);
    fWildcards = new QCheckBox(QStringLiteral("Match with &wildcards"), options);
    optionsLayout->addWidget(fCase, 0, 0);
    optionsLayout->addWidget(fWholeWords, 1, 0);
    optionsLayout->addWidget(fFirstChar, 2, 0);
    optionsLayout->addWidget(fIgnoreHtml, 0, 1);
    optionsLayout->addWidget(fFixedCells, 1, 1);
    optionsLayout->addWidget(fWildcards, 2, 1);
    groups->addWidget(direction, 0, 0);
    groups->addWidget(scope, 0, 1);
    groups->addWidget(options, 1, 0, 1, 2);
    layout->addLayout(groups);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Starting from default options leaves one radio button checked in each group.
    SetOptions(TGridFindOptions());
}

void TGridFindDialog::SetOptions(const TGridFindOptions &options)
{
    fText->setCurrentText(options.text);
    // The enum value indexes the button list directly.
    fDirections.at(int(options.direction))->setChecked(true);
    fScopes.at(int(options.scope))->setChecked(true);
    fCase->setChecked(options.caseSensitive);
    fWholeWords->setChecked(options.wholeWords);
    fFirstChar->setChecked(options.matchFromFirstChar);
    fIgnoreHtml->setChecked(options.ignoreHtmlTags);
    fFixedCells->setChecked(options.findInFixedCells);
    fWildcards->setChecked(options.wildcards);
}

TGridFindOptions TGridFindDialog::Options() const
{
    TGridFindOptions options;
    // Takes the combo's text as it stands, surrounding blanks included.
    options.text = fText->currentText();
    // If no button in a group is checked, the default from TGridFindOptions stays.
    for (int i = 0; i < fDirections.size(); ++i)
        if (fDirections.at(i)->isChecked())
            options.direction = TFindDirection(i);
    for (int i = 0; i < fScopes.size(); ++i)
        if (fScopes.at(i)->isChecked())
            options.scope = TFindScope(i);
    options.caseSensitive = fCase->isChecked();
    options.wholeWords = fWholeWords->isChecked();
    options.matchFromFirstChar = fFirstChar->isChecked();
    options.ignoreHtmlTags = fIgnoreHtml->isChecked();
    options.findInFixedCells = fFixedCells->isChecked();
    options.wildcards = fWildcards->isChecked();
    return options;
}

// ---------------------------------------------------------------------------

TGridFindBar::TGridFindBar(TGrid *grid, QWidget *parent) : QWidget(parent), fGrid(grid)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    fClose = new QToolButton(this);
    fClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    fClose->setAutoRaise(true);
    fClose->setToolTip(QStringLiteral("Afsluiten"));
    fEdit = new QLineEdit(this);
    fEdit->setMaximumWidth(220);
    fEdit->setClearButtonEnabled(true);
    fNext = new QToolButton(this);
    fNext->setText(QStringLiteral("Zoek volgende"));
    fNext->setToolTip(QStringLiteral("Volgende"));
    fNext->setArrowType(Qt::DownArrow);
    fNext->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fNext->setAutoRaise(true);
    fPrevious = new QToolButton(this);
    fPrevious->setText(QStringLiteral("Zoek vorige"));
    fPrevious->setToolTip(QStringLiteral("Vorige"));
    fPrevious->setArrowType(Qt::UpArrow);
    fPrevious->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fPrevious->setAutoRaise(true);
    fHighlight = new QToolButton(this);
    fHighlight->setText(QStringLiteral("Oplichten"));
    fHighlight->setToolTip(QStringLiteral("Oplichten"));
    fHighlight->setCheckable(true);
    fHighlight->setAutoRaise(true);
    layout->addWidget(fClose);
    layout->addWidget(fEdit, 1);
    layout->addWidget(fNext);
    layout->addWidget(fPrevious);
    layout->addWidget(fHighlight);
    layout->addStretch(1);

    connect(fClose, &QToolButton::clicked, this, &TGridFindBar::CloseBar);
    connect(fEdit, &QLineEdit::textEdited, this, &TGridFindBar::TextEdited);
    // Enter and the next button search forward; the previous button searches right to left.
    connect(fEdit, &QLineEdit::returnPressed, this, [this] { FindNext(true); });
    connect(fNext, &QToolButton::clicked, this, [this] { FindNext(true); });
    connect(fPrevious, &QToolButton::clicked, this, [this] { FindNext(false); });
    // Toggling the highlight button installs or clears the grid's highlight predicate.
    connect(fHighlight, &QToolButton::toggled, this, &TGridFindBar::UpdateHighlight);
}

void TGridFindBar::Activate()
{
    show();
    // Focusing and selecting the edit lets new typing replace the previous text.
    fEdit->setFocus();
    fEdit->selectAll();
}

TGridFindOptions TGridFindBar::BarOptions(bool forward) const
{
    // Apart from text and direction the bar uses default options: case-insensitive, all cells, no
    // fixed rows.
    TGridFindOptions options;
    options.text = fEdit->text();
    options.direction = forward ? TFindDirection::LeftToRight : TFindDirection::RightToLeft;
    return options;
}

// From the active cell on, once round the table.
bool TGridFindBar::FindNext(bool forward)
{
    const TGridFindOptions options = BarOptions(forward);
    // Searches after the active cell first and, if nothing follows, again from the start of the
    // order, so a match before the active cell is found by wrapping and the active cell itself is
    // checked last.
    QPoint found = FindInGrid(*fGrid, options, QPoint(fGrid->Col(), fGrid->Row()));
    if (found.x() < 0)
        found = FindInGrid(*fGrid, options);
    QPalette palette = fEdit->palette();
    // The edit gets a fixed background color only when the text is non-empty and no match exists
    // anywhere; otherwise it takes the grid's base color.
    palette.setColor(QPalette::Base, found.x() < 0 && !options.text.isEmpty() ? QColor(0xFF, 0xD6, 0xD6)
                                                                             : fGrid->palette().color(QPalette::Base));
    fEdit->setPalette(palette);
    if (found.x() < 0)
        return false;
    // The bar never searches fixed cells, so every hit lies in a data row and a range can always
    // be selected.
    fGrid->SelectRange({found.x(), found.y(), found.x(), found.y()});
    fGrid->SetCurrentCell(found.x(), found.y());
    return true;
}

void TGridFindBar::TextEdited()
{
    // The highlight follows each edit before the cursor moves.
    UpdateHighlight();
    const QPoint current(fGrid->Col(), fGrid->Row());
    // If the active data cell still matches the edited text the cursor stays put; otherwise it
    // jumps to the next match.
    if (current.y() >= 1 && CellMatches(fGrid->Cells(current.x(), current.y()), BarOptions(true)))
        return;
    FindNext(true);
}

void TGridFindBar::UpdateHighlight()
{
    if (!fHighlight->isChecked() || fEdit->text().isEmpty()) {
        // Passing nullptr removes highlighting when the button is off or the text is empty.
        fGrid->SetHighlight(nullptr);
        return;
    }
    const TGridFindOptions options = BarOptions(true);
    const TGrid *grid = fGrid;
    // The predicate captures the options as they are now, so each edit must call UpdateHighlight
    // again; it reads the grid's cells each time it is called.
    fGrid->SetHighlight([grid, options](int col, int row) { return CellMatches(grid->Cells(col, row), options); });
}

void TGridFindBar::CloseBar()
{
    // Unchecking first clears the highlight through the toggled signal, before the bar hides.
    fHighlight->setChecked(false);
    hide();
    fGrid->setFocus();
}

void TGridFindBar::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the bar and returns focus to the grid; other keys go to QWidget.
    if (event->key() == Qt::Key_Escape) {
        CloseBar();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
