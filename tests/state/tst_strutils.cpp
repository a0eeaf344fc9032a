// The small text, date and number helpers.

#include "state/uStrUtils.h"

#include <QtTest>

// Table-style checks of the text, date and number helpers; each slot is independent and needs no
// session.
class TestStrUtils : public QObject {
    Q_OBJECT

private slots:
    void joinAndDrop()
    {
        // When the first part is empty the separator is left out. When both parts are present they
        // are joined with it.
        QCOMPARE(JoinNonEmpty(QString(), QStringLiteral("x"), QStringLiteral(" And ")), QStringLiteral("x"));
        QCOMPARE(JoinNonEmpty(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral(" And ")),
                 QStringLiteral("a And b"));
        QCOMPARE(DropRight(QStringLiteral("abc, "), 2), QStringLiteral("abc"));
        // Dropping more characters than the text holds gives an empty string, not an error.
        QCOMPARE(DropRight(QStringLiteral("ab"), 5), QString());
        QCOMPARE(DropLeft(QStringLiteral("abc"), 1), QStringLiteral("bc"));
        QCOMPARE(DropLeft(QStringLiteral("abc"), 3), QString());
    }

    void positions()
    {
        // The result is 1-based. The last "aa" in "aaa" starts at index 1, so LastPos returns 2,
        // and no match gives 0.
        QCOMPARE(LastPos(QStringLiteral("aa"), QStringLiteral("aaa")), 2);
        QCOMPARE(LastPos(QStringLiteral("x"), QStringLiteral("aaa")), 0);
        // "b" gives 2, not the "B" at 1. An empty list gives -1.
        QCOMPARE(IndexOfText({QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("b")}, QStringLiteral("b")), 2);
        QCOMPARE(IndexOfText({}, QStringLiteral("b")), -1);
    }

    void splitToList()
    {
        QStringList list{QStringLiteral("stale")};
        // The list is replaced each time. With the flag true, pieces are trimmed and blank ones
        // dropped, so " " disappears; with false it stays. Empty input gives an empty list.
        SplitToList(QStringLiteral("a, ,b"), QStringLiteral(","), list, true);
        QCOMPARE(list, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        SplitToList(QStringLiteral("a, ,b"), QStringLiteral(","), list, false);
        QCOMPARE(list, (QStringList{QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("b")}));
        SplitToList(QString(), QStringLiteral(","), list, false);
        QVERIFY(list.isEmpty());
    }

    void padAndStrip()
    {
        // Longer text is cut to its first n characters, and shorter text is padded on the left.
        QCOMPARE(PadLeftTo(QStringLiteral("12345"), 3, QLatin1Char('0')), QStringLiteral("123"));
        QCOMPARE(PadLeftTo(QStringLiteral("7"), 3, QLatin1Char('0')), QStringLiteral("007"));
        QCOMPARE(StripTags(QStringLiteral("<b>bold</b> and <i>it</i>")), QStringLiteral("bold and it"));
    }

    void dates()
    {
        // SQL dates are year/month/day with slashes, and the literal form adds single quotes. The
        // display form is day-month-year with dashes, and parsing an impossible day such as 31-02
        // gives an invalid date.
        QCOMPARE(SqlDateText(QDate(1997, 1, 5)), QStringLiteral("1997/01/05"));
        QCOMPARE(SqlDateLiteral(QDate(1997, 1, 1)), QStringLiteral("'1997/01/01'"));
        QCOMPARE(DateText(QDate(2001, 12, 3)), QStringLiteral("03-12-2001"));
        QCOMPARE(ParseDateText(QStringLiteral("03-12-2001")), QDate(2001, 12, 3));
        QVERIFY(!ParseDateText(QStringLiteral("31-02-2001")).isValid());
    }

    void elapsed()
    {
        // 75000 ms is 1 minute 15 seconds. Hours appear in the 3723000 ms case, and ElapsedMinSec
        // zero-pads to mm:ss.
        QCOMPARE(ElapsedText(75 * 1000), QStringLiteral("1  minuten en 15 seconden"));
        QCOMPARE(ElapsedText((3600 + 2 * 60 + 3) * 1000), QStringLiteral("1 uur, 2  minuten en 3 seconden"));
        QCOMPARE(ElapsedMinSec(75 * 1000), QStringLiteral("01:15"));
    }

    void numbers()
    {
        QCOMPARE(MinReal(1.5, 2.0), 1.5);
        QCOMPARE(MaxReal(1.5, 2.0), 2.0);
        // Ties round to the even neighbour: 1.5 becomes 2, while 2.5 and -2.5 become 2 and -2.
        // Values below a tie, such as 1.499, round down.
        QCOMPARE(RoundHalfEven(1.499), qint64(1));
        QCOMPARE(RoundHalfEven(1.5), qint64(2));
        QCOMPARE(RoundHalfEven(2.5), qint64(2));
        QCOMPARE(RoundHalfEven(-2.5), qint64(-2));
    }
};

QTEST_GUILESS_MAIN(TestStrUtils)
#include "tst_strutils.moc"
