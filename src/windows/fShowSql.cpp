/*
 * Builds the window that shows the statements behind a result: a hidden label for the provenance
 * summary above a read-only, fixed-font text box, and a Copy button placed in the base window's
 * bottom bar. The constructor only lays these out; SetStatements fills them, so it must run before
 * the window shows anything of use.
 */
#include "fShowSql.h"

#include "windows/uGlyphs.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmShowSql::TFrmShowSql(QWidget *owner) : TFrmStandard(owner)
{
    setWindowTitle(QStringLiteral("Show SQL"));
    LbSource = new QLabel(this);
    LbSource->setWordWrap(true);
    LbSource->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LbSource->setContentsMargins(6, 4, 6, 4);
    LbSource->hide();
    ClientLayout()->addWidget(LbSource);
    MeSql = new QPlainTextEdit(this);
    MeSql->setReadOnly(true);
    MeSql->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    MeSql->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    MeSql->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ClientLayout()->addWidget(MeSql, 1);
    BtCopy = NewBarButton(QStringLiteral("&Copy"), 80);
    BtCopy->setToolTip(QStringLiteral("Copy the statements to the clipboard"));
    BtCopy->setIcon(CopyGlyph());
    AddToBottomBar(BtCopy);
    // The button copies whatever the text box holds at click time, so after SetStatements it is
    // either the joined paragraphs or the no-statements notice.
    connect(BtCopy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(MeSql->toPlainText()); });
    resize(700, 420);
}

void TFrmShowSql::SetStatements(const QString &resultCaption, const TProvenance &provenance)
{
    setWindowTitle(QStringLiteral("SQL of ") + resultCaption);
    LbSource->setText(provenance.SummaryLine());
    // The label shows only when the provenance has a summary line, so a result without one leaves
    // no empty band above the text.
    LbSource->setVisible(!provenance.SummaryLine().isEmpty());
    QStringList paragraphs;
    for (const QString &statement : provenance.statements)
        paragraphs << statement.trimmed();
    // Each statement is trimmed and separated by one blank line, so " a" and "b\n" become
    // "a\n\nb"; an empty statement list shows the notice instead.
    MeSql->setPlainText(paragraphs.isEmpty() ? QStringLiteral("No statements were recorded for this result.")
                                             : paragraphs.join(QStringLiteral("\n\n")));
}
