#pragma once

// Pieces the two top-N windows share: the tool bar controls, the spin edit
// that is set without firing, the window sizing after a fill, the wait
// cursor and the guard that turns a failed fill into a message box.

#include <QIcon>
#include <QString>

#include <functional>

class QComboBox;
class QFrame;
class QSpinBox;
class QToolButton;
class QWidget;
class TFrmStandardGrid;

// The wait cursor for the lifetime of the object, restored however the
// work ends.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// Runs work that may reach the database; a failure is shown in an error box
// over the window instead of leaving the event handler. True when it ran
// through.
bool RunGuarded(QWidget *window, const std::function<void()> &work);

// The tool bar of a top-N window (a panel with a row of controls) and its
// parts; AddToTool appends a control to it.
QFrame *NewTopToolBar(QWidget *parent);
void AddToTool(QFrame *toolBar, QWidget *control);
QToolButton *NewToolButton(QWidget *parent, const QString &caption, const QString &hint = QString());
QFrame *NewToolSpacer(QWidget *parent, bool grooved);
QSpinBox *NewRowSpin(QWidget *parent);
QComboBox *NewToolCombo(QWidget *parent, int width);
// Widens a drop-down list to show its longest item (at least the width it
// was made with).
void FitComboWidth(QComboBox *combo, int minimum);
// A small bar-chart picture for the chart buttons.
QIcon ChartIcon();

// Gives a control the name that the command-line tool and the tests find it
// by, and returns it.
template <class TWidget>
TWidget *Named(TWidget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Sets the spin edit without firing its change handler; its range widens to
// take the value (an empty list shows 0, a list of 1200 codes 1200).
void SetSpinValue(QSpinBox *spin, int value);

// The title line of a chart that shows fewer rows than the list has, e.g.
// "Rows 1-10 of 35"; empty when it shows them all.
QString ChartRowsLine(int charted, int entries);

// Widens a chart window so that the bottom axis has room for the labels of
// its bar slots (and the legend), within the screen.
void FitChartWidth(QWidget *chart, int slots, bool legend);

// Sizes a filled window to its table: height for all rows (at most the work
// area's height - 34), width for all columns with the scroll bar; a window
// that then reaches below the work area moves to its top.
void FitTopWindow(TFrmStandardGrid &window, QWidget *toolBar);
