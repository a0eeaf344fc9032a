// The result grid: float formats, header-click sorting, the floating footer,
// check boxes, clipboard and CSV export, the table width in characters and
// finding text.

#include "state/uErrors.h"
#include "windows/uGrid.h"
#include "windows/uGridExport.h"
#include "windows/uGridFind.h"
#include "windows/uGridFormat.h"
#include "windows/uGridFuncties.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A table as the result windows fill it: row numbers, a code, a label, a
// count, a rate, a date, and a total row in the footer.
struct TSample {
    const char *code;
    const char *label;
    // Also feeds the rate column as count / 3, so the rate order always follows the count order.
    double count;
    const char *date;
};

// Five rows chosen so each sort kind has a case: "a04" checks that case is ignored, the empty
// code, label and date check that blanks go last, and the dates are out of step with their text
// order.
const TSample kSamples[] = {
    {"K86", "hypertension", 120, "03-02-2001"},
    {"a04", "Tiredness", 9, "15-11-1999"},
    {"R74", "airway infection", 1500, ""},
    {"B80", "anaemia", 42.5, "01-01-2002"},
    {"", "", 7, "28-02-2001"},
};

// Builds a 6 by 7 grid: headers in row 0, the five samples in rows 1 to 5 and the total in row 6 =
// n + 1, where only the label and the count are set.
void FillSample(TGrid &grid)
{
    const int n = int(std::size(kSamples));
    grid.SetColCount(6);
    // n + 2 rows because row 0 holds the headers and the last row the total; with the floating
    // footer on, that last row is the footer.
    grid.SetRowCount(n + 2);
    const char *headers[] = {"", "Code", "Label", "N", "p1000py", "Date"};
    for (int c = 0; c < 6; ++c)
        grid.SetCells(c, 0, QString::fromLatin1(headers[c]));
    for (int i = 0; i < n; ++i) {
        const int r = i + 1;
        grid.SetInts(0, r, r);
        grid.SetCells(1, r, QString::fromLatin1(kSamples[i].code));
        grid.SetCells(2, r, QString::fromLatin1(kSamples[i].label));
        grid.SetFloats(3, r, kSamples[i].count);
        // E.g. 9 / 3 = 3, shown as "3.00" with the default format.
        grid.SetFloats(4, r, kSamples[i].count / 3.0);
        grid.SetCells(5, r, QString::fromLatin1(kSamples[i].date));
    }
    grid.SetCells(2, n + 1, QStringLiteral("Total"));
    // 1678.5 is the sum of the five counts: 120 + 9 + 1500 + 42.5 + 7.
    grid.SetFloats(3, n + 1, 1678.5);
}

// Returns the shown texts from row 1 to LastDataRow, so the header row and the footer never appear
// in the compared lists.
QStringList Column(const TGrid &grid, int col)
{
    QStringList texts;
    for (int r = 1; r <= grid.LastDataRow(); ++r)
        texts << grid.Cells(col, r);
    return texts;
}

void ClickHeader(TGrid &grid, int col)
{
    QHeaderView *header = grid.horizontalHeader();
    // Clicks the middle of the section in viewport coordinates, so the click hits the intended
    // column whatever the header's size.
    const QPoint centre(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

}  // namespace

class TestGrid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void formatFloat_data();
    void formatFloat();
    void parseNumber_data();
    void parseNumber();
    void floatCellsKeepTheirValue();
    void sortsByDetectedKind_data();
    void sortsByDetectedKind();
    void headerClicksStartDescendingThenToggle();
    void sortMovesWholeRowsAndLeavesTheFooter();
    void hooksDecideCompareAndWhatSorts();
    void setSortColumnOnlyMarks();
    void footerStaysOutOfTheSelection();
    void copiesTextAndHtml();
    void exportsCsvAndTsv();
    void exportWritesUtf8File();
    void gridTextWidthCountsHeaderRowsAndFooter();
    void findsTextByOptions_data();
    void findsTextByOptions();
    void findFollowsDirectionAndScope();
    void rowHeightFallsBackWithoutSession();
};

void TestGrid::initTestCase()
{
    // Fixes the default locale so the grid's default float text, e.g. "1,678.50", is the same on
    // every machine; cases that need another locale pass it explicitly.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestGrid::formatFloat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    // The %n formats group thousands per locale and %f doesn't; in both the locale picks the
    // decimal sign.
    QTest::newRow("two decimals, separators") << "%.2n" << 1234567.891 << "en_US" << "1,234,567.89";
    QTest::newRow("Dutch separators") << "%.2n" << 1234567.891 << "nl_NL" << "1.234.567,89";
    QTest::newRow("no decimals") << "%.0n" << 98765.4 << "en_US" << "98,765";
    // 0.06 to one decimal rounds up to "0.1".
    QTest::newRow("one decimal") << "%.1n" << 0.06 << "en_US" << "0.1";
    QTest::newRow("fixed without separators") << "%.0f" << 98765.4 << "en_US" << "98765";
    QTest::newRow("fixed, Dutch decimal comma") << "%.2f" << 1234.5 << "nl_NL" << "1234,50";
    QTest::newRow("negative") << "%.1n" << -1234.56 << "en_US" << "-1,234.6";
    // -0.001 rounds to zero and the text carries no minus sign.
    QTest::newRow("rounds to zero without sign") << "%.2n" << -0.001 << "en_US" << "0.00";
    // "%%" yields one percent sign, and text around the number is kept.
    QTest::newRow("text around, percent sign") << "%.1n %%" << 12.34 << "en_US" << "12.3 %";
    QTest::newRow("empty format is the default") << "" << 1234.5 << "en_US" << "1,234.50";
    // A NaN gives an empty cell text.
    QTest::newRow("not a number") << "%.2n" << qQNaN() << "en_US" << "";
}

void TestGrid::formatFloat()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(FormatFloat(format, value, QLocale(locale)), expected);
}

void TestGrid::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // Accepts text as a cell shows it: locale separators, surrounding spaces, and a plain C-format
    // number even under the Dutch locale; codes, dates, "±" cells and blanks are not numbers.
    QTest::newRow("shown with separators") << "1,234.5" << "en_US" << true << 1234.5;
    QTest::newRow("Dutch") << " 1.234,5 " << "nl_NL" << true << 1234.5;
    QTest::newRow("plain C in Dutch locale") << "0.25" << "nl_NL" << true << 0.25;
    QTest::newRow("negative") << "-12" << "en_US" << true << -12.0;
    QTest::newRow("code") << "K86" << "en_US" << false << 0.0;
    QTest::newRow("date") << "03-02-2001" << "en_US" << false << 0.0;
    QTest::newRow("plus-minus cell") << "98±20" << "en_US" << false << 0.0;
    QTest::newRow("blank") << "  " << "en_US" << false << 0.0;
}

void TestGrid::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, locale);
    QFETCH(bool, ok);
    QFETCH(double, value);
    double parsed = 0;
    QCOMPARE(ParseNumber(text, &parsed, QLocale(locale)), ok);
    // The value is only checked for accepted text; on rejection the out value is not looked at.
    if (ok)
        QCOMPARE(parsed, value);
}

void TestGrid::floatCellsKeepTheirValue()
{
    TGrid grid;
    FillSample(grid);
    // 2 / 3 is stored as a double and the text is derived from it with the cell's format.
    grid.SetFloats(4, 1, 2.0 / 3.0);
    QCOMPARE(grid.Cells(4, 1), QStringLiteral("0.67"));  // the grid's default "%.2n"
    // The hook is asked per cell; an empty string falls back to the grid's default, which is why
    // cell (4, 2) still shows 9 / 3 as "3.00".
    grid.SetFloatFormatHook([](int col, int row) { return col == 4 && row == 1 ? QStringLiteral("%.4n") : QString(); });
    QCOMPARE(grid.Cells(4, 1), QStringLiteral("0.6667"));
    QCOMPARE(grid.Cells(4, 2), QStringLiteral("3.00"));
    // The exact double comes back, not the rounded text.
    QCOMPARE(grid.Floats(4, 1), 2.0 / 3.0);
    QVERIFY(grid.IsFloatCell(4, 1));
    // Setting text turns the cell back into a text cell, so Floats then reports failure through
    // ok.
    grid.SetCells(4, 1, QStringLiteral("n/a"));
    QVERIFY(!grid.IsFloatCell(4, 1));
    bool ok = true;
    grid.Floats(4, 1, &ok);
    QVERIFY(!ok);
}

void TestGrid::sortsByDetectedKind_data()
{
    QTest::addColumn<int>("col");
    // Each row gives a column and its texts in descending order; the ascending list is derived in
    // sortsByDetectedKind.
    QTest::addColumn<QStringList>("descending");
    QTest::newRow("numbers, not text order")
        << 3 << QStringList{"1,500.00", "120.00", "42.50", "9.00", "7.00"};
    QTest::newRow("text, case-insensitive, blank last")
        << 2 << QStringList{"Tiredness", "hypertension", "anaemia", "airway infection", ""};
    // As text "28-02-2001" would come first; sorted as dates, 2002 leads.
    QTest::newRow("dates by date, blank last")
        << 5 << QStringList{"01-01-2002", "28-02-2001", "03-02-2001", "15-11-1999", ""};
    // "a04" is lowest because case is ignored.
    QTest::newRow("codes, blank last") << 1 << QStringList{"R74", "K86", "B80", "a04", ""};
}

void TestGrid::sortsByDetectedKind()
{
    QFETCH(int, col);
    QFETCH(QStringList, descending);
    TGrid grid;
    FillSample(grid);
    grid.SortByColumn(col, Qt::DescendingOrder);
    QCOMPARE(Column(grid, col), descending);
    grid.SortByColumn(col, Qt::AscendingOrder);
    // Ascending is the reverse of descending except that a blank stays last both ways: codes give
    // {"a04", "B80", "K86", "R74", ""}.
    QStringList ascending = descending;
    const bool blankLast = ascending.last().isEmpty();
    if (blankLast)
        ascending.removeLast();
    std::reverse(ascending.begin(), ascending.end());
    if (blankLast)
        ascending << QString();
    QCOMPARE(Column(grid, col), ascending);
}

void TestGrid::headerClicksStartDescendingThenToggle()
{
    TGrid grid;
    FillSample(grid);
    grid.resize(600, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // ClickSort is emitted once per header click that sorts, so three clicks give a count of 3.
    QSignalSpy sorted(&grid, &TGrid::ClickSort);
    // A first click on a column sorts it descending: 1500 on top.
    ClickHeader(grid, 3);
    QCOMPARE(grid.SortColumn(), 3);
    QCOMPARE(grid.SortOrder(), Qt::DescendingOrder);
    QCOMPARE(grid.Cells(3, 1), QStringLiteral("1,500.00"));
    // A second click on the same column toggles to ascending: 7 on top.
    ClickHeader(grid, 3);
    QCOMPARE(grid.SortOrder(), Qt::AscendingOrder);
    QCOMPARE(grid.Cells(3, 1), QStringLiteral("7.00"));
    // A click on another column starts descending again instead of keeping the previous direction.
    ClickHeader(grid, 1);
    QCOMPARE(grid.SortColumn(), 1);
    QCOMPARE(grid.SortOrder(), Qt::DescendingOrder);
    QCOMPARE(sorted.count(), 3);
}

void TestGrid::sortMovesWholeRowsAndLeavesTheFooter()
{
    TGrid grid;
    FillSample(grid);
    // Row 4 is B80 before the sort; with counts 1500, 120, 42.5, 9, 7 descending it lands on row
    // 3.
    grid.AddCheckBox(0, 4, true);  // the row of B80
    grid.SetRowTextColor(4, Qt::red);
    grid.SortByColumn(3, Qt::DescendingOrder);
    // Every cell of a row went along: code, label, both floats, date, check box.
    for (int r = 1; r <= grid.LastDataRow(); ++r) {
        // Each row is found back in kSamples by its code, so the test fails if any cell stayed
        // behind while others moved.
        const QString code = grid.Cells(1, r);
        const auto sample = std::find_if(std::begin(kSamples), std::end(kSamples),
                                         [&](const TSample &s) { return code == QLatin1String(s.code); });
        QVERIFY(sample != std::end(kSamples));
        QCOMPARE(grid.Floats(3, r), sample->count);
        QCOMPARE(grid.Floats(4, r), sample->count / 3.0);
        QCOMPARE(grid.Cells(5, r), QString::fromLatin1(sample->date));
        QCOMPARE(grid.HasCheckBox(0, r), code == QLatin1String("B80"));
    }
    // B80's check box moved with it and kept its checked state.
    QCOMPARE(grid.Cells(1, 3), QStringLiteral("B80"));
    QVERIFY(grid.CheckBoxState(0, 3));
    QCOMPARE(grid.item(2, 1)->foreground().color(), QColor(Qt::red));
    // The footer is still last, whatever the order.
    QCOMPARE(grid.FooterRow(), 6);
    QCOMPARE(grid.Cells(2, 6), QStringLiteral("Total"));
    // Ascending too leaves "Total" in row 6 with its value.
    grid.SortByColumn(3, Qt::AscendingOrder);
    QCOMPARE(grid.Cells(2, 6), QStringLiteral("Total"));
    QCOMPARE(grid.Floats(3, 6), 1678.5);
    // Without the footer the last row sorts like the others.
    grid.SetFloatingFooter(false);
    // With the footer off, Total's 1678.5 is the largest count, so descending puts it in row 1.
    grid.SortByColumn(3, Qt::DescendingOrder);
    QCOMPARE(grid.Cells(2, 1), QStringLiteral("Total"));
}

void TestGrid::hooksDecideCompareAndWhatSorts()
{
    TGrid grid;
    // Floating footer off, so rows 1 to 5 all take part in the sort.
    grid.SetFloatingFooter(false);
    grid.SetColCount(3);
    grid.SetRowCount(6);
    const QStringList cells{"98±20", "-", "120±15", "98±7", ""};
    for (int i = 0; i < cells.size(); ++i)
        grid.SetCells(2, i + 1, cells.at(i));
    // Cells with "±" above the others, then by the number before it, then after it.
    grid.SetCompareHook([](int col, const QString &a, const QString &b) -> std::optional<int> {
        // nullopt leaves columns other than 2 to the default comparison.
        if (col != 2)
            return std::nullopt;
        // 0xB1 is the "±" sign found in the cells.
        const bool pa = a.contains(QChar(0xB1));
        const bool pb = b.contains(QChar(0xB1));
        // Any "±" cell ranks above any cell without one.
        if (pa != pb)
            return pa ? 1 : -1;
        // Parts are the integers before and after "±": "98±20" gives 98 and 20, while "-" and ""
        // give 0 and 0.
        const auto part = [](const QString &s, int i) { return s.section(QChar(0xB1), i, i).toInt(); };
        if (part(a, 0) != part(b, 0))
            return part(a, 0) - part(b, 0);
        // Equal first parts, as in 98±20 and 98±7, are ordered by the second: 20 > 7.
        return part(a, 1) - part(b, 1);
    });
    grid.SortByColumn(2, Qt::DescendingOrder);
    // The blank cell stays last in both directions even though the hook ranks it equal to "-".
    QCOMPARE(Column(grid, 2), (QStringList{"120±15", "98±20", "98±7", "-", ""}));

    // Asked on a header click: false makes the column ignore clicks, and initial sets the
    // direction of the first click.
    grid.SetCanSortHook([](int col, Qt::SortOrder &initial) {
        if (col == 2)
            initial = Qt::AscendingOrder;
        return col != 1;
    });
    // Clears the mark so the click on column 2 counts as a first click.
    grid.SetSortColumn(-1, Qt::DescendingOrder);
    grid.resize(500, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    ClickHeader(grid, 1);
    // Column 1 is refused, so still no column is marked.
    QCOMPARE(grid.SortColumn(), -1);
    ClickHeader(grid, 2);
    // The hook's initial order replaces the usual descending start.
    QCOMPARE(grid.SortOrder(), Qt::AscendingOrder);
    QCOMPARE(Column(grid, 2), (QStringList{"-", "98±7", "98±20", "120±15", ""}));
}

void TestGrid::setSortColumnOnlyMarks()
{
    TGrid grid;
    FillSample(grid);
    const QStringList before = Column(grid, 3);
    // Only marks the column and direction; the rows keep their order.
    grid.SetSortColumn(3, Qt::DescendingOrder);
    QCOMPARE(Column(grid, 3), before);
    QCOMPARE(grid.SortColumn(), 3);
    // A click on the marked column toggles from the marked direction.
    grid.resize(600, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The click treats the mark as an earlier sort: from descending it goes to ascending, 7 on
    // top.
    ClickHeader(grid, 3);
    QCOMPARE(grid.SortOrder(), Qt::AscendingOrder);
    QCOMPARE(grid.Cells(3, 1), QStringLiteral("7.00"));
}

void TestGrid::footerStaysOutOfTheSelection()
{
    TGrid grid;
    FillSample(grid);
    grid.resize(600, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The footer is shown in its own view below the rows.
    QVERIFY(grid.FooterView()->isVisible());
    grid.selectAll();
    // selectAll covers rows 1 to LastDataRow only; footer row 6 can't be selected.
    const TGridRect all = grid.Selection();
    QCOMPARE(all.top, 1);
    QCOMPARE(all.bottom, grid.LastDataRow());
    grid.SetCurrentCell(3, grid.LastDataRow());
    // Down from the last data row stays there instead of entering the footer.
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.Row(), grid.LastDataRow());
    // Adding rows moves the footer to the new last row.
    grid.SetRowCount(grid.RowCount() + 2);
    // 7 + 2 = 9 rows make row 8 the footer, and that new last row is empty.
    QCOMPARE(grid.FooterRow(), 8);
    QCOMPARE(grid.Cells(2, 8), QString());
    grid.selectAll();
    // The selection now ends at row 7, again one above the footer.
    QCOMPARE(grid.Selection().bottom, 7);
}

void TestGrid::copiesTextAndHtml()
{
    TGrid grid;
    FillSample(grid);
    // false gives plain text only: one tab-separated line per row, header and footer included.
    grid.CopyToClipboard(false);
    const QMimeData *plain = QApplication::clipboard()->mimeData();
    QVERIFY(!plain->hasHtml());
    const QStringList lines = plain->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // 7 lines: header, five rows and the footer; empty cells keep their tabs, as the footer line
    // shows.
    QCOMPARE(lines.size(), grid.RowCount());
    QCOMPARE(lines.first(), QStringLiteral("\tCode\tLabel\tN\tp1000py\tDate"));
    QCOMPARE(lines.last(), QStringLiteral("\t\tTotal\t1,678.50\t\t"));

    // true adds an HTML table next to the text, with header cells as th, numbers right-aligned and
    // one tr per row.
    grid.CopyToClipboard(true);
    const QMimeData *both = QApplication::clipboard()->mimeData();
    QVERIFY(both->hasHtml());
    QVERIFY(both->hasText());
    QVERIFY(both->html().contains(QStringLiteral("<th>Code</th>")));
    QVERIFY(both->html().contains(QStringLiteral("<td align=\"right\">1,500.00</td>")));
    QCOMPARE(both->html().count(QStringLiteral("<tr")), grid.RowCount());

    // TGridRect is {left, top, right, bottom}: columns 1 to 2, rows 2 to 3.
    grid.SelectRange({1, 2, 2, 3});
    // The second argument limits the copy to the selection; each line still ends with a newline.
    grid.CopyToClipboard(false, true);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("a04\tTiredness\nR74\tairway infection\n"));
}

void TestGrid::exportsCsvAndTsv()
{
    TGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(4);
    grid.SetCells(1, 0, QStringLiteral("Label"));
    grid.SetCells(2, 0, QStringLiteral("Rate"));
    grid.SetCells(3, 0, QStringLiteral("Hidden"));
    grid.SetCells(1, 1, QStringLiteral("Fever, \"high\""));
    grid.SetFloats(2, 1, 1234.56789);
    grid.SetCells(1, 2, QStringLiteral("two\nlines"));
    grid.SetFloats(2, 2, 0.1 + 0.2);
    grid.SetCells(1, 3, QStringLiteral("Total"));
    grid.SetFloats(2, 3, 1e21);
    // The hidden column 3 is left out of every export.
    grid.HideColumn(3);

    TGridExportOptions csv;
    // Defaults are comma, formatted numbers and CRLF, with empty column 0 as the first field;
    // fields with a comma, quote or newline are quoted and their quotes doubled, which also quotes
    // "1,234.57" for its thousands separator.
    QCOMPARE(GridToDelimited(grid, csv), QStringLiteral(",Label,Rate\r\n"
                                                        ",\"Fever, \"\"high\"\"\",\"1,234.57\"\r\n"
                                                        ",\"two\nlines\",0.30\r\n"
                                                        ",Total,\"1,000,000,000,000,000,000,000.00\"\r\n"));
    // Unformatted numbers use the shortest text that reads back as the same double, so 0.1 + 0.2
    // gives 0.30000000000000004 and 1e21 plain digits.
    csv.formatted = false;
    QCOMPARE(GridToDelimited(grid, csv), QStringLiteral(",Label,Rate\r\n"
                                                        ",\"Fever, \"\"high\"\"\",1234.56789\r\n"
                                                        ",\"two\nlines\",0.30000000000000004\r\n"
                                                        ",Total,1000000000000000000000\r\n"));
    TGridExportOptions tsv;
    tsv.separator = QLatin1Char('\t');
    tsv.formatted = false;
    // Tab-separated output quotes nothing: the newline in "two\nlines" becomes a space, and lines
    // end with LF only.
    QCOMPARE(GridToDelimited(grid, tsv), QStringLiteral("\tLabel\tRate\n"
                                                        "\tFever, \"high\"\t1234.56789\n"
                                                        "\ttwo lines\t0.30000000000000004\n"
                                                        "\tTotal\t1000000000000000000000\n"));
}

void TestGrid::exportWritesUtf8File()
{
    TGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetCells(1, 0, QStringLiteral("Kopiëer"));
    grid.SetCells(1, 1, QStringLiteral("Één"));
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("table.csv"));
    // The last argument true writes the UTF-8 byte order mark before the text; each non-ASCII
    // letter takes two bytes.
    SaveGridToFile(grid, name, TGridExportOptions(), true);
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF,Kopi\xC3\xAB" "er\r\n,\xC3\x89\xC3\xA9n\r\n"));
    // A path into a folder that doesn't exist raises ETallionError.
    QVERIFY_THROWS_EXCEPTION(ETallionError, SaveGridToFile(grid, dir.filePath(QStringLiteral("no/such/dir/x.csv")),
                                                           TGridExportOptions()));
}

void TestGrid::gridTextWidthCountsHeaderRowsAndFooter()
{
    TGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(5);
    // Each visible column adds its longest text plus one; the empty column 0 adds 1.
    grid.SetCells(1, 0, QStringLiteral("Code"));        // 4
    grid.SetCells(2, 0, QStringLiteral("N"));           // 1
    grid.SetCells(1, 1, QStringLiteral("K86"));
    grid.SetCells(2, 3, QStringLiteral("123456789"));  // 9, row 3
    grid.SetCells(1, 4, QStringLiteral("Total row"));  // 9, the footer
    // All rows: (0 + 1) + (9 + 1) + (9 + 1).
    QCOMPARE(GridTextWidth(grid, 0), 21);
    QCOMPARE(GridTextWidth(grid, 99), 21);
    // Rows 0 and 1 and the footer: (0 + 1) + (9 + 1) + (1 + 1).
    QCOMPARE(GridTextWidth(grid, 2), 13);
    grid.HideColumn(1);
    // Hiding column 1 removes its 10: 1 + 10 = 11.
    QCOMPARE(GridTextWidth(grid, 0), 11);
}

void TestGrid::findsTextByOptions_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("match");
    // Index names for the option column; findsTextByOptions sets the flag matching index 1 to 5,
    // and 0 sets none.
    enum { None, Case, Whole, First, Html, Wild };
    QTest::newRow("part, any case") << "Acute bronchitis" << "BRONCH" << int(None) << true;
    QTest::newRow("case sensitive") << "Acute bronchitis" << "BRONCH" << int(Case) << false;
    QTest::newRow("whole word misses a part") << "Acute bronchitis" << "bronch" << int(Whole) << false;
    QTest::newRow("whole word") << "Acute bronchitis" << "acute" << int(Whole) << true;
    // From first char: the text must begin at the cell's first character.
    QTest::newRow("from first char") << "Acute bronchitis" << "bronchitis" << int(First) << false;
    QTest::newRow("html tags ignored") << "<b>K</b>86" << "K86" << int(Html) << true;
    QTest::newRow("html tags kept") << "<b>K</b>86" << "K86" << int(None) << false;
    // ? matches one character and * any run, and the pattern has to cover the whole cell.
    QTest::newRow("wildcards, whole cell") << "K86.01" << "K8?.*" << int(Wild) << true;
    QTest::newRow("wildcards do not match a part") << "xK86" << "K8?" << int(Wild) << false;
}

void TestGrid::findsTextByOptions()
{
    QFETCH(QString, cell);
    QFETCH(QString, text);
    QFETCH(int, option);
    QFETCH(bool, match);
    TGridFindOptions options;
    options.text = text;
    // Exactly one flag per row, so each case tests one option alone.
    options.caseSensitive = option == 1;
    options.wholeWords = option == 2;
    options.matchFromFirstChar = option == 3;
    options.ignoreHtmlTags = option == 4;
    options.wildcards = option == 5;
    QCOMPARE(CellMatches(cell, options), match);
}

void TestGrid::findFollowsDirectionAndScope()
{
    TGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(5);
    // Header row 0, data rows 1 to 3, footer row 4, column 0 empty; QPoint holds (column, row).
    grid.SetCells(1, 0, QStringLiteral("x header"));
    grid.SetCells(1, 1, QStringLiteral("x a"));
    grid.SetCells(2, 1, QStringLiteral("x b"));
    grid.SetCells(1, 2, QStringLiteral("x c"));
    grid.SetCells(2, 3, QStringLiteral("x d"));
    grid.SetCells(1, 4, QStringLiteral("x footer"));
    TGridFindOptions options;
    options.text = QStringLiteral("x");
    options.direction = TFindDirection::TopToBottom;  // down a column first
    // Without a start point the search begins at the top-left data cell.
    QCOMPARE(FindInGrid(grid, options), QPoint(1, 1));
    QCOMPARE(FindInGrid(grid, options, QPoint(1, 1)), QPoint(1, 2));
    // Column 1 has no further data match, as row 3 is empty and row 4 is the footer, so the search
    // moves on to column 2.
    QCOMPARE(FindInGrid(grid, options, QPoint(1, 2)), QPoint(2, 1));
    options.direction = TFindDirection::LeftToRight;  // along a row first
    QCOMPARE(FindInGrid(grid, options, QPoint(1, 1)), QPoint(2, 1));
    options.direction = TFindDirection::BottomToTop;
    // A backward search without a start begins at the bottom-right data cell, (2, 3).
    QCOMPARE(FindInGrid(grid, options), QPoint(2, 3));
    // Going up, column 2 ends at row 1; column 1 from the bottom then skips empty (1, 3) and gives
    // (1, 2).
    QCOMPARE(FindInGrid(grid, options, QPoint(2, 1)), QPoint(1, 2));
    options.direction = TFindDirection::RightToLeft;
    // Right to left starts at the right end of the last data row.
    QCOMPARE(FindInGrid(grid, options), QPoint(2, 3));
    options.findInFixedCells = true;  // the footer and the header too
    // With fixed cells in, the footer row is searched first when coming from the bottom.
    QCOMPARE(FindInGrid(grid, options), QPoint(1, 4));
    options.direction = TFindDirection::TopToBottom;
    // From the top the header row now comes first.
    QCOMPARE(FindInGrid(grid, options), QPoint(1, 0));
    options.findInFixedCells = false;
    options.scope = TFindScope::CurrentRow;
    // The scope takes the current cell's row, 3, whose only match is (2, 3).
    grid.SetCurrentCell(1, 3);
    QCOMPARE(FindInGrid(grid, options), QPoint(2, 3));
    // (-1, -1) means no further match; the search does not wrap around.
    QCOMPARE(FindInGrid(grid, options, QPoint(2, 3)), QPoint(-1, -1));
    options.scope = TFindScope::SelectedCells;
    // Column 2, rows 1 to 2; (2, 2) is empty, so (2, 1) is the only hit.
    grid.SelectRange({2, 1, 2, 2});
    QCOMPARE(FindInGrid(grid, options), QPoint(2, 1));
    QCOMPARE(FindInGrid(grid, options, QPoint(2, 1)), QPoint(-1, -1));
}

void TestGrid::rowHeightFallsBackWithoutSession()
{
    QFont font;
    font.setPointSize(9);
    // A 9-point font maps to 18 pixels.
    QCOMPARE(DefaultGridRowHeight(font), 18);
    TGrid grid;
    // Set before the rows exist, so the height applies to the rows SetRowCount adds.
    grid.SetDefaultRowHeight(25);
    grid.SetRowCount(4);
    QCOMPARE(grid.rowHeight(1), 25);
}

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
