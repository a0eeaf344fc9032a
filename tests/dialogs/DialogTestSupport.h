#pragma once

// Shared set-up of the selection dialog tests: a main window on a
// dataframe, the messages the dialogs would show, and the user's ways of
// ticking a row in a list.

#include "TestSupport.h"

#include "dialogs/uDialogMessages.h"
#include "main/fTopMain.h"
#include "state/uSetting.h"
#include "windows/uGrid.h"

#include <QApplication>
#include <QStringList>
#include <QtTest>

#include <memory>

// Settings of the test run only, and main windows that close without asking.
inline void PrepareDialogTests()
{
    IsolateSettings();
    TFrmTopMain::SetCloseConfirmation([](QWidget *) { return true; });
}

// A shown main window with the dataframe loaded and the test registry
// behind it; errors of its commands go to `errors`.
inline std::unique_ptr<TFrmTopMain> OpenMainWindow(QChar dataframe, QStringList *errors = nullptr)
{
    IsolateSettings();
    auto window = std::make_unique<TFrmTopMain>();
    window->FormShow();
    if (errors)
        window->SetErrorSink([errors](const QString &message) { *errors << message; });
    ConnectTestRegistry();
    window->LoadDataframe(dataframe);
    return window;
}

// Collects what the dialogs would show in an error box, while it lives.
class TMessageCatcher {
public:
    TMessageCatcher()
    {
        SetDialogMessageSink([this](QWidget *, const QString &text) { fMessages << text; });
    }
    ~TMessageCatcher() { SetDialogMessageSink(nullptr); }
    TMessageCatcher(const TMessageCatcher &) = delete;
    TMessageCatcher &operator=(const TMessageCatcher &) = delete;
    const QStringList &Messages() const { return fMessages; }
    void Clear() { fMessages.clear(); }

private:
    QStringList fMessages;
};

// The list row whose column holds the text, -1 when there is none.
inline int RowOf(const TGrid &grid, int col, const QString &text)
{
    for (int r = 1; r <= grid.LastDataRow(); ++r)
        if (grid.Cells(col, r) == text)
            return r;
    return -1;
}

// Ticks or unticks a row's check box as the user does: cursor on it, Space.
inline void ToggleRow(TGrid &grid, int row)
{
    grid.setFocus();
    grid.SetCurrentCell(0, row);
    QTest::keyClick(&grid, Qt::Key_Space);
}

// Ticks or unticks a row's check box with a mouse click on it.
inline void ClickRow(TGrid &grid, int row)
{
    const QModelIndex index = grid.model()->index(row - 1, 0);
    grid.scrollTo(index);
    const QRect cell = grid.visualRect(index);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}
