/*
 * Holds the fixed list of dataframes and turns a block index into its listing period: the whole
 * period for practice frames, 1985 to 1995 for the first 't' tranche, otherwise one calendar year
 * counted from the frame's first year. Frame looks a code up linearly and throws on an unknown
 * one.
 */
#include "Frames.h"

#include <stdexcept>

namespace {

QDate Jan1(int year)
{
    return QDate(year, 1, 1);
}

int FirstYear(char code)
{
    switch (code) {
    case '1': return 1995;
    case 't': return 1994;  // tranche 0 is 1985-1994, tranche k is 1994 + k
    case 'm': return 2001;
    case 's': return 2004;
    case 'j': return 1996;
    case 'p': return 1998;
    default: return 0;
    }
}

}  // namespace

QDate TFrame::blockStart(int block) const
{
    if (practices)
        return dateMin;
    if (code == 't' && block == 0)
        return Jan1(1985);
    // Example: 'm' block 2 runs from 2003-01-01 up to 2004-01-01.
    return Jan1(FirstYear(code) + block);
}

QDate TFrame::blockEnd(int block) const
{
    if (practices)
        return dateMax;
    if (code == 't' && block == 0)
        return Jan1(1995);
    return Jan1(FirstYear(code) + block + 1);
}

const QVector<TFrame> &Frames()
{
    // Fields are in TFrame order, ending with unit and tranches; the list is built once, on first
    // call.
    static const QVector<TFrame> frames = {
        {'1', '1', true, true, false, 1, Jan1(1995), Jan1(2015), 1000000, 20},
        {'t', 't', false, false, false, 1, Jan1(1985), Jan1(2003), 1000000, 9},
        {'4', '1', true, false, true, 4, Jan1(1997), Jan1(2001), 10000, 6},
        {'6', '1', true, true, true, 6, Jan1(1997), Jan1(2003), 10000, 6},
        {'9', '1', true, true, true, 11, Jan1(1995), Jan1(2009), 20000, 6},
        {'m', '2', true, false, false, 1, Jan1(2001), Jan1(2006), 1000000, 5},
        {'n', '2', true, false, true, 5, Jan1(2001), Jan1(2006), 20000, 4},
        {'o', '2', false, false, true, 4, Jan1(2002), Jan1(2006), 20000, 4},
        {'s', '2', false, false, false, 1, Jan1(2004), Jan1(2005), 1000000, 0},
        {'j', '1', false, false, false, 1, Jan1(1996), Jan1(1999), 100000, 3},
        {'p', '1', false, false, false, 1, QDate(1996, 11, 1), QDate(2003, 11, 1), 100000, 2},
    };
    return frames;
}

const TFrame &Frame(char code)
{
    for (const TFrame &frame : Frames())
        if (frame.code == code)
            return frame;
    // The exception message names the unknown code.
    throw std::invalid_argument(std::string("unknown dataframe ") + code);
}
