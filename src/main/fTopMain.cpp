/*
 * Builds the main window and routes its menu commands. Menus and items come from the MainMenus and
 * MainMenuItems tables, and each action is stored by name in fItems. Handlers registered by name
 * through SetHandler run through RunCommand, which refuses unknown, unavailable or overlapping
 * commands and shows the wait cursor. When a command fails or is cancelled, RunCommand copies back
 * the Setting() and Practice() values saved before the run. Session state is created in FormCreate
 * and freed in FormClose or the destructor, and after each change to the selection or dataframe,
 * SelectActMenu recomputes which items are enabled, their captions and whether the selection panel
 * shows.
 */
#include "fTopMain.h"

#include "data/Datamod.h"
#include "data/uCommandWorker.h"
#include "data/uStatementControl.h"
#include "dialogs/uSelectionCommands.h"
#include "main/fAboutTop.h"
#include "main/uHelpCommands.h"
#include "main/uAnalysisCommands.h"
#include "analyses/uMenuTable.h"
#include "main/uSelectionFileCommands.h"
#include "main/uTitlePanel.h"
#include "state/uErrors.h"
#include "state/uSelection.h"
#include "state/uSelectionText.h"
#include "state/uSetting.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The window most recently constructed, which Instance returns. Only that window's destructor
// clears it, leaving nullptr.
TFrmTopMain *gInstance = nullptr;

// A function-local static, so SetCloseConfirmation can replace the default Yes/No box for every
// window. No is the default button, so pressing Enter declines to leave.
std::function<bool(QWidget *)> &CloseConfirmation()
{
    static std::function<bool(QWidget *)> confirm = [](QWidget *parent) {
        return QMessageBox::question(parent, QApplication::applicationName(),
                                     QStringLiteral("Are you certain you want to leave the program?"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    return confirm;
}

// The menu tables hold char pointers, which are read as Latin-1, one character per byte.
QString Latin(const char *text)
{
    return QString::fromLatin1(text);
}

// The starting width of the selection panel at the right of the splitter. It is also the fallback
// when the stored width is out of range.
constexpr int kSizePanelWidth = 202;

}  // namespace

TFrmTopMain::TFrmTopMain(QWidget *parent) : QMainWindow(parent)
{
    // Set before FormCreate runs, so Instance already returns this window while it is being built.
    gInstance = this;
    FormCreate();
}

TFrmTopMain::~TFrmTopMain()
{
    // A window constructed later may have replaced the pointer; only the window it names clears
    // it.
    if (gInstance == this)
        gInstance = nullptr;
    // FormClose normally frees the state; this frees it for a window that is destroyed without
    // going through a close.
    if (SessionStateExists())
        FreeSessionState();
}

TFrmTopMain *TFrmTopMain::Instance()
{
    return gInstance;
}

void TFrmTopMain::SetCloseConfirmation(std::function<bool(QWidget *)> confirm)
{
    CloseConfirmation() = std::move(confirm);
}

// ---------------------------------------------------------------------------
// Creation

void TFrmTopMain::FormCreate()
{
    // Created before every other step, so the code below runs with SessionStateExists true, which
    // ApplyPaneColours and SelectActMenu need before they do anything.
    CreateSessionState();
    setObjectName(QStringLiteral("FrmTopMain"));
    setWindowTitle(QStringLiteral("Velmora Project Tallion"));

    // Start values of the selection. fProgPad is the program's folder with a trailing separator,
    // so file names such as the log file's can be appended to it directly.
    TSetting &s = Setting();
    s.fCodeType = 0;
    s.fNoxState = 7;
    s.fVzkState = 3;
    s.fCtDiaState = 3;
    s.fCtEpState = 3;
    s.fBasePopState = false;
    s.fEncState = 31;
    s.fAgeState = kAllAgeBands;
    s.fSexState = 3;
    s.fProgPad = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + QDir::separator();
    s.fLogFile = s.fProgPad + QStringLiteral("logfile.txt");

    // The menus come first because the Item lookups below dereference their results without
    // checks. Every name used there must therefore be in the menu table.
    BuildMenus();
    BuildCentralArea();
    BuildStatusBar();
    // Shows the initial text and also stores it in Setting().fPaneDia.
    SetPaneDia(QStringLiteral("NXO"));
    RegisterHandlers();

    Item(QStringLiteral("MiInfoAtc"))->setVisible(false);
    Item(QStringLiteral("MiInfoManualX"))->setVisible(false);
    // The incidence item follows whatever visibility the table flags gave its prevalence
    // counterpart.
    Item(QStringLiteral("MiEpiOtherInc"))->setVisible(Item(QStringLiteral("MiEpiOtherPrev"))->isVisible());

    resize(1102, 649);
    // Centres the window on the free area of the primary screen; without a screen, the position is
    // left as it is.
    if (const QScreen *screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

void TFrmTopMain::BuildMenus()
{
    // Maps menu names to menus, so each item row finds its parent by name. Submenus are added to
    // the map as they appear, so a submenu's row must come before the rows of its own items, or
    // the assert fails.
    QHash<QString, QMenu *> menus;
    for (const TMenuDef &def : MainMenus()) {
        QMenu *menu = menuBar()->addMenu(Latin(def.caption));
        menu->setObjectName(Latin(def.name));
        menu->menuAction()->setObjectName(Latin(def.name));
        menu->setToolTipsVisible(false);
        menus.insert(Latin(def.name), menu);
        // Menu bar entries are stored in fItems as well, so Item and ItemCaption work for menu
        // names, which ItemMenuPath relies on.
        fItems.insert(Latin(def.name), menu->menuAction());
        // Top menus start enabled in the state that ::SelectActMenu works on.
        fMenuState.enabled.insert(Latin(def.name), true);
        if (def.flags & mfHidden)
            menu->menuAction()->setVisible(false);
        // In Qt, a triggered action in a submenu is also reported through the top menu's signal,
        // so only the top menus are connected here.
        connect(menu, &QMenu::triggered, this, &TFrmTopMain::OnMenuTriggered);
    }

    fDataGroup = new QActionGroup(this);
    fSexAgeGroup = new QActionGroup(this);
    fTopGroup = new QActionGroup(this);

    for (const TMenuItemDef &def : MainMenuItems()) {
        QMenu *menu = menus.value(Latin(def.menu));
        Q_ASSERT(menu);
        // A separator row has no action and is never stored in fItems; ItemNames and ItemMenuPath
        // skip these rows too.
        if (def.flags & mfSeparator) {
            menu->addSeparator();
            continue;
        }
        QAction *action = nullptr;
        if (def.flags & mfSubmenu) {
            QMenu *submenu = menu->addMenu(Latin(def.caption));
            submenu->setObjectName(Latin(def.name));
            menus.insert(Latin(def.name), submenu);
            action = submenu->menuAction();
        } else {
            action = menu->addAction(Latin(def.caption));
        }
        action->setObjectName(Latin(def.name));
        action->setStatusTip(Latin(def.hint));
        // An empty shortcut string in the table means the item has no shortcut.
        if (*def.shortcut)
            action->setShortcut(QKeySequence(Latin(def.shortcut)));
        if (def.flags & mfCheckable) {
            action->setCheckable(true);
            // The masked flag is converted to a bool, so any nonzero bit checks the item.
            action->setChecked(def.flags & mfChecked);
        }
        if (def.flags & mfHidden)
            action->setVisible(false);
        if (def.flags & mfDisabled)
            action->setEnabled(false);
        // The table's starting enabled state, which SelectActMenu later overwrites item by item.
        fMenuState.enabled.insert(Latin(def.name), !(def.flags & mfDisabled));
        // Action groups are exclusive by default, so checking one dataframe, one sex-age type or
        // one top type unchecks the others in its group.
        switch (def.radioGroup) {
        case rgDataframe:
            fDataGroup->addAction(action);
            break;
        case rgSexAge:
            fSexAgeGroup->addAction(action);
            break;
        case rgTop:
            fTopGroup->addAction(action);
            break;
        default:
            break;
        }
        fItems.insert(Latin(def.name), action);
    }
    // A menu bar action triggers through its menu's signal only.
    connect(fSexAgeGroup, &QActionGroup::triggered, this, &TFrmTopMain::OnSexAgeTypeChosen);
    connect(fTopGroup, &QActionGroup::triggered, this, &TFrmTopMain::OnTopTypeChosen);
    // toggled also fires when setChecked is called in code and the state changes, so FormShow,
    // RestoreAfterFailure and ApplySelection update fAgeGroups through this slot too.
    connect(Item(QStringLiteral("MiSelAgeGroup5")), &QAction::toggled, this, &TFrmTopMain::OnAgeGroupToggled);
    connect(Item(QStringLiteral("MiSelTestAbnormal")), &QAction::toggled, this, &TFrmTopMain::OnAbnormalToggled);
}

void TFrmTopMain::BuildCentralArea()
{
    // The title panel is on the left and the selection panel on the right; dragging cannot
    // collapse either of them to zero.
    fSplitter = new QSplitter(Qt::Horizontal, this);
    fSplitter->setHandleWidth(7);
    fSplitter->setChildrenCollapsible(false);

    fTitlePanel = new TTitlePanel(fSplitter);
    fSplitter->addWidget(fTitlePanel);

    fSizePanel = new QWidget(fSplitter);
    fSizePanel->setObjectName(QStringLiteral("SizePanel"));
    auto *panelLayout = new QVBoxLayout(fSizePanel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    fGbSelection = new QGroupBox(QStringLiteral("Selection"), fSizePanel);
    fGbSelection->setObjectName(QStringLiteral("GbSelection"));
    auto *boxLayout = new QVBoxLayout(fGbSelection);
    boxLayout->setContentsMargins(4, 4, 4, 4);

    // Two columns, code and label, filled only through ClearSelectionGrid and AddSelectionRow.
    // Whole rows are selected and cannot be edited.
    fGrSelection = new QTableWidget(0, 2, fGbSelection);
    fGrSelection->setObjectName(QStringLiteral("GrSelection"));
    fGrSelection->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Label")});
    fGrSelection->setSelectionBehavior(QAbstractItemView::SelectRows);
    fGrSelection->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fGrSelection->verticalHeader()->setVisible(false);
    fGrSelection->verticalHeader()->setDefaultSectionSize(18);
    fGrSelection->horizontalHeader()->setStretchLastSection(true);
    fGrSelection->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    fGrSelection->setColumnWidth(0, 48);
    QFont gridFont(QStringLiteral("Tahoma"));
    gridFont.setPointSize(8);
    fGrSelection->setFont(gridFont);
    // The grid's own actions form its right-click menu. The single action clears the whole code
    // selection, not only the marked rows.
    fGrSelection->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *actDelSelectie = new QAction(QStringLiteral("Verwijder selectie"), fGrSelection);
    actDelSelectie->setObjectName(QStringLiteral("ActDelSelectie"));
    fGrSelection->addAction(actDelSelectie);
    connect(actDelSelectie, &QAction::triggered, this, &TFrmTopMain::ActDelSelectie);
    boxLayout->addWidget(fGrSelection);
    panelLayout->addWidget(fGbSelection);

    fSplitter->addWidget(fSizePanel);
    // Extra width on resize goes to the title panel, while the selection panel keeps its size.
    fSplitter->setStretchFactor(0, 1);
    fSplitter->setStretchFactor(1, 0);
    fSplitter->setSizes({1102 - kSizePanelWidth, kSizePanelWidth});
    // Stays hidden until SelectActMenu shows it, based on fMenuState.sizePanelVisible.
    fSizePanel->setVisible(false);
    setCentralWidget(fSplitter);
}

void TFrmTopMain::BuildStatusBar()
{
    // Each pane is a sunken label with its own object name, which PaneText uses to find it. A
    // width of 0 leaves the pane's width free.
    auto makePane = [this](const char *name, int width, const char *tip) {
        auto *pane = new QLabel(this);
        pane->setObjectName(Latin(name));
        pane->setToolTip(Latin(tip));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setAutoFillBackground(true);
        pane->setContentsMargins(3, 0, 3, 0);
        if (width > 0)
            pane->setFixedWidth(width);
        return pane;
    };
    fPaneRest = makePane("StatusPaneRest", 360, "Hints of the menus, and how long the last analysis took");
    fPaneDia = makePane("StatusPaneDia", 48,
                        "Episode statuses counted: N new, X first follow-up, O other follow-up;\n"
                        "C or U: only certain or uncertain episodes, c or u: diagnoses");
    fPaneEnc = makePane("StatusPaneEnc", 64,
                        "Encounter types counted: O office, H house call, T telephone,\n"
                        "R repeat prescription, A administrative; empty: all types");
    fPanePat = makePane("StatusPanePat", 95,
                        "Population: M or F for one sex, the age groups, b for the base population only;\n"
                        "empty: everybody. Its colour is the top-20 mode: plain normal, yellow per age group,\n"
                        "green per practice");
    fPaneTranch = makePane("StatusPaneTranch", 0,
                           "Years or practices selected; empty: all of them. Its colour is the rate of the\n"
                           "sex-age distributions: plain per 1000 patient-years, yellow per 1000 patients,\n"
                           "green comparing years");
    fClock = makePane("ClockStatus", 105, "Date and time");
    // Wide enough for a full date and time in the current font, plus the margins, but never
    // narrower than 105.
    fClock->setFixedWidth(qMax(105, fClock->fontMetrics().horizontalAdvance(QStringLiteral("00-00-0000 00:00")) + 16));
    fClock->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(fPaneRest);
    statusBar()->addWidget(fPaneDia);
    statusBar()->addWidget(fPaneEnc);
    statusBar()->addWidget(fPanePat);
    // A stretch of 1 lets this pane take the width the fixed panes leave. The clock stays at the
    // right as a permanent widget.
    statusBar()->addWidget(fPaneTranch, 1);
    statusBar()->addPermanentWidget(fClock);
    statusBar()->setSizeGripEnabled(true);

    fClockTimer = new QTimer(this);
    connect(fClockTimer, &QTimer::timeout, this, &TFrmTopMain::UpdateClock);
    // Ticks every second although the text shows only minutes, so a new minute appears within a
    // second.
    fClockTimer->start(1000);
    UpdateClock();
    // Returns at once when the session state is missing; in FormCreate it already exists.
    ApplyPaneColours();
}

void TFrmTopMain::RegisterHandlers()
{
    // close goes through closeEvent and its confirmation.
    SetHandler(QStringLiteral("MiFileExit"), [this] { close(); });
    SetHandler(QStringLiteral("MiSelFont"), [this] { MiSelFontClick(); });
    SetHandler(QStringLiteral("MiSelTableRow"), [this] { MiSelTableRowClick(); });
    SetHandler(QStringLiteral("MiHelpIntro"), [this] { ShowTitlePage(); });
    SetHandler(QStringLiteral("MiInfoIntro"), [this] { ShowTitlePage(); });
    SetHandler(QStringLiteral("MiHelpAbout"), [this] { ShowAboutBox(); });
    SetHandler(QStringLiteral("MiInfoManual1"), [this] { OpenPresentation(QStringLiteral("Manual Qeb1")); });
    SetHandler(QStringLiteral("MiInfoManual2"), [this] { OpenPresentation(QStringLiteral("Manual Qeb2")); });
    SetHandler(QStringLiteral("MiInfoManualX"), [this] { OpenPresentation(QStringLiteral("Manual QebX")); });
    SetHandler(QStringLiteral("MiInfoManIcpc"), [this] { OpenPresentation(QStringLiteral("ICPC Tutorial")); });
    // Each Register function adds its own items to fHandlers. A name registered twice keeps the
    // last handler, since the hash insert replaces the earlier one.
    RegisterAnalysisCommands(*this);
    RegisterSelectionCommands(*this);
    RegisterHelpCommands(*this);
    RegisterSelectionFileCommands(*this);
}

// analysis marks the item for AnalysisItems. Registering a name again replaces its handler, but a
// mark once set is never removed.
void TFrmTopMain::SetHandler(const QString &item, std::function<void()> handler, bool analysis)
{
    fHandlers.insert(item, std::move(handler));
    if (analysis)
        fAnalysisItems.insert(item);
}

// Listed in menu-table order, not in the set's hash order.
QStringList TFrmTopMain::AnalysisItems() const
{
    QStringList items;
    for (const QString &name : ItemNames())
        if (fAnalysisItems.contains(name))
            items << name;
    return items;
}

QString TFrmTopMain::ItemCaption(const QString &item) const
{
    const QAction *action = Item(item);
    // The ampersands that mark accelerator keys are removed. An unknown name gives an empty
    // string.
    return action ? action->text().remove(QLatin1Char('&')) : QString();
}

// Finds the item's row, then recurses on the name of its parent menu. Top menus have no item row,
// so the recursion ends there with an empty path. For example, an item in submenu S of menu M
// gives "M > S".
QString TFrmTopMain::ItemMenuPath(const QString &item) const
{
    for (const TMenuItemDef &def : MainMenuItems()) {
        if (Latin(def.name) != item || (def.flags & mfSeparator))
            continue;
        const QString parent = Latin(def.menu);
        const QString above = ItemMenuPath(parent);
        const QString caption = ItemCaption(parent);
        return above.isEmpty() ? caption : above + QStringLiteral(" > ") + caption;
    }
    return QString();
}

// ---------------------------------------------------------------------------
// Showing and closing

void TFrmTopMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // FormShow also checks fShown, so its work runs only on the first show.
    if (!fShown)
        FormShow();
}

// As the MySQL client does, on standard error; and in the status bar, since
// the password is at stake.
void TFrmTopMain::WarnAboutOptionFile()
{
    // ReadConnectionSettings decides the warning; an empty warning means there is nothing to
    // report.
    const QString warning = ReadConnectionSettings().warning;
    if (warning.isEmpty())
        return;
    qWarning("%s", qPrintable(warning));
    SetPaneRest(warning);
}

// Runs once. With readPreferences false, the stored preferences below are skipped and dataframe 1
// is loaded with built-in defaults.
void TFrmTopMain::FormShow(bool readPreferences)
{
    if (fShown)
        return;
    fShown = true;

    // A stored DatabaseLocal value switches to the local server; otherwise the connection settings
    // are checked and any warning is shown.
    if (RegValueExists(QStringLiteral("DatabaseLocal")))
        Dm().UseLocalServer();
    else
        WarnAboutOptionFile();
    if (!readPreferences) {
        Setting().fAgeGroups = kBands;
        SetupDataframe(QLatin1Char('1'));
        UpdateCaption();
        UpdatePanes();
        fTitlePanel->ShowDataframe();
        CheckDataframeItem();
        SelectActMenu();
        return;
    }

    // The stored value is true for the broad groups, so the item is checked when it is false.
    // fAgeGroups is also set directly, because the toggled slot does not fire when the check state
    // stays the same.
    const bool broad = RegReadBool(QStringLiteral("SelectionStandardAgeGroups"), false);
    Item(QStringLiteral("MiSelAgeGroup5"))->setChecked(!broad);
    Setting().fAgeGroups = broad ? kBroadGroups : kBands;

    const QString fontName = RegReadString(QStringLiteral("FontName"), QString()).trimmed();
    if (!fontName.isEmpty()) {
        QFont chosen = QApplication::font();
        chosen.setFamily(fontName);
        const int size = RegReadInteger(QStringLiteral("FontSize"), chosen.pointSize());
        // A stored size outside 6 to 48 points keeps the application font's current size.
        if (size >= 6 && size <= 48)
            chosen.setPointSize(size);
        QApplication::setFont(chosen);
    }

    // The first character of the last dataframe; an unknown code falls back to
    // the default dataframe, since no tables exist for it.
    QChar code = QLatin1Char('1');
    const QString lastFile = RegReadString(QStringLiteral("SelectionFile"), QString()).trimmed();
    if (!lastFile.isEmpty() && FindDataframe(lastFile.at(0).toLower()))
        code = lastFile.at(0).toLower();
    SetupDataframe(code);
    UpdateCaption();
    UpdatePanes();
    fTitlePanel->ShowDataframe();
    CheckDataframeItem();

    const int sexAgeType = RegReadInteger(QStringLiteral("SelectionSexAgeType"), 0);
    // Only 1 and 2 are accepted; any other stored value means 0.
    Setting().fSexAgeType = (sexAgeType == 1 || sexAgeType == 2) ? sexAgeType : 0;

    TSetting &s = Setting();
    s.fComorbPeriod = RegReadInteger(QStringLiteral("SelectionComorbidityPeriod"), 0);
    if (s.fComorbPeriod < 0)
        s.fComorbPeriod = 0;
    // Limited to 0 through 2, with 2 as the default; for example, a stored 5 becomes 2.
    s.fComorbVoorNa = RegReadInteger(QStringLiteral("SelectionComorbidityBeforeAfter"), 2);
    if (s.fComorbVoorNa < 0 || s.fComorbVoorNa > 2)
        s.fComorbVoorNa = 2;
    s.fComorbPerPat = RegReadBool(QStringLiteral("SelectionComorbidityPerPatient"), false);

    const int topType = RegReadInteger(QStringLiteral("SelectionTop40Type"), 0);
    s.fTop40Type = (topType == 1 || topType == 2) ? topType : 0;
    // Checks the menu items that match the two types just read, then recolours the panes.
    CheckChoiceItems();

    // A stored width between 60 and 900 pixels is used as it is, and the title panel gets the
    // rest, at least 200. For example, a window 1102 wide with 300 stored gives sizes 802 and 300.
    const int width = RegReadInteger(QStringLiteral("FrmTopMainWidthICPCSelectionList"), kSizePanelWidth);
    const int panelWidth = (width >= 60 && width <= 900) ? width : kSizePanelWidth;
    fSplitter->setSizes({qMax(200, this->width() - panelWidth), panelWidth});

    SelectActMenu();
}

void TFrmTopMain::closeEvent(QCloseEvent *event)
{
    // CloseWithoutConfirmation sets fConfirmed, which skips the question.
    if (!fConfirmed && !CloseConfirmation()(this)) {
        event->ignore();
        return;
    }
    // A command that runs is cancelled first; the window closes when it has
    // stopped and the state is restored.
    if (fCommandRunning) {
        // RunCommand ends with CloseWithoutConfirmation when this flag is set, so the user is not
        // asked a second time.
        fCloseAfterCommand = true;
        if (fWorker)
            fWorker->Cancel();
        event->ignore();
        return;
    }
    // Reset so that the next close asks again.
    fConfirmed = false;
    FormClose();
    event->accept();
}

void TFrmTopMain::CloseWithoutConfirmation()
{
    fConfirmed = true;
    close();
}

void TFrmTopMain::FormClose()
{
    // There is nothing to save once the state has been freed, as after an earlier close.
    if (!SessionStateExists())
        return;
    // A headless run frees the state without writing any preferences.
    if (fHeadless) {
        FreeSessionState();
        return;
    }
    // The values written here are the ones FormShow reads on the next start.
    RegWrite(QStringLiteral("SelectionFile"), QString(Practice().FRegType));
    const QList<int> sizes = fSplitter->sizes();
    // A hidden panel reports size 0, so the last visible width stays stored.
    if (sizes.size() == 2 && sizes.at(1) > 0)
        RegWrite(QStringLiteral("FrmTopMainWidthICPCSelectionList"), sizes.at(1));
    RegWrite(QStringLiteral("SelectionStandardAgeGroups"), !Item(QStringLiteral("MiSelAgeGroup5"))->isChecked());
    RegWrite(QStringLiteral("SelectionSexAgeType"), Setting().fSexAgeType);
    RegWrite(QStringLiteral("SelectionTop40Type"), Setting().fTop40Type);
    FreeSessionState();
}

void TFrmTopMain::keyPressEvent(QKeyEvent *event)
{
    // Plain Escape closes the window through the confirmation in closeEvent; Escape with a
    // modifier goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool TFrmTopMain::event(QEvent *event)
{
    // The hint of the menu item under the mouse goes to the first pane.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
        if (!tip.isEmpty())
            fPaneRest->setText(tip);
        // The event is consumed even when the tip is empty, so leaving a menu item keeps the last
        // hint in the pane instead of clearing it.
        return true;
    }
    return QMainWindow::event(event);
}

// ---------------------------------------------------------------------------
// Commands

QAction *TFrmTopMain::Item(const QString &name) const
{
    // Gives nullptr for an unknown name.
    return fItems.value(name, nullptr);
}

QStringList TFrmTopMain::ItemNames() const
{
    QStringList names;
    for (const TMenuItemDef &def : MainMenuItems())
        if (!(def.flags & mfSeparator))
            names << Latin(def.name);
    return names;
}

bool TFrmTopMain::IsItemAvailable(const QString &name) const
{
    // False for a name without an action; otherwise ::IsItemAvailable decides from fMenuState.
    return Item(name) && ::IsItemAvailable(fMenuState, name);
}

void TFrmTopMain::OnMenuTriggered(QAction *action)
{
    // A submenu's own action only opens the submenu.
    if (action->menu())
        return;
    const QString name = action->objectName();
    // Dataframe items run because of their group, whether or not a handler was registered for
    // them.
    if (action->actionGroup() == fDataGroup) {
        RunCommand(name);
        return;
    }
    // An item without a handler does nothing here; checkable items such as the age-group item act
    // through their toggled connections instead.
    if (fHandlers.contains(name))
        RunCommand(name);
}

// The checks run in this order: unknown name, item not available, another command still running.
// Each refusal returns an outcome and changes nothing.
TCommandOutcome TFrmTopMain::RunCommand(const QString &item)
{
    TCommandOutcome outcome;
    QAction *action = Item(item);
    const bool isDataframe = action && action->actionGroup() == fDataGroup;
    if (!action || (!isDataframe && !fHandlers.contains(item))) {
        outcome.kind = TCommandOutcome::Unknown;
        outcome.message = QStringLiteral("Unknown command: %1").arg(item);
        return outcome;
    }
    if (!IsItemAvailable(item)) {
        outcome.kind = TCommandOutcome::Disabled;
        outcome.message = QStringLiteral("%1 (%2 > %3) is not available for this dataframe and selection")
                              .arg(item, ItemMenuPath(item), ItemCaption(item));
        return outcome;
    }
    if (fCommandRunning) {
        outcome.kind = TCommandOutcome::Disabled;
        outcome.message = QStringLiteral("Another command is still running");
        return outcome;
    }

    // A failing command leaves the program as it was: the selection and the
    // dataframe state come back, the cursor is restored, the message shown.
    const TSetting savedSetting = Setting();
    const TPractice savedPractice = Practice();
    // Set before the handler runs, so closeEvent and a nested RunCommand see a command in
    // progress.
    fCommandRunning = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (isDataframe)
            MiFileDataTClick(action);
        else
            fHandlers.value(item)();
    } catch (const ECancelled &cancelled) {
        outcome.kind = TCommandOutcome::Cancelled;
        outcome.message = cancelled.Message();
    } catch (const ETallionError &error) {
        outcome.kind = TCommandOutcome::Failed;
        outcome.message = error.Message();
    } catch (const std::exception &error) {
        outcome.kind = TCommandOutcome::Failed;
        outcome.message = QString::fromLocal8Bit(error.what());
    } catch (...) {
        // Any other thrown value still leads to the cursor restore and the flag reset below.
        outcome.kind = TCommandOutcome::Failed;
        outcome.message = QStringLiteral("An unexpected error stopped the command.");
    }
    QApplication::restoreOverrideCursor();
    fCommandRunning = false;

    // Skipped when the session state is gone, since the restore writes into it.
    if (outcome.kind == TCommandOutcome::Failed && SessionStateExists()) {
        RestoreAfterFailure(savedSetting, savedPractice);
        ShowError(outcome.message);
    }
    // A cancelled command ends as a failed one, its status in the first
    // pane instead of a message box.
    if (outcome.kind == TCommandOutcome::Cancelled && SessionStateExists()) {
        RestoreAfterFailure(savedSetting, savedPractice);
        SetPaneRest(outcome.message);
    }
    // closeEvent sets this while a command runs. The close happens here, after the restore,
    // without asking the user again.
    if (fCloseAfterCommand) {
        fCloseAfterCommand = false;
        CloseWithoutConfirmation();
    }
    return outcome;
}

void TFrmTopMain::RestoreAfterFailure(const TSetting &setting, const TPractice &practice)
{
    // Copies the whole structures back, then rebuilds the menu checks, caption, panes and title
    // panel from them.
    Setting() = setting;
    Practice() = practice;
    CheckDataframeItem();
    UpdateCaption();
    // If the check changes, OnAgeGroupToggled writes fAgeGroups again, as either kBands or
    // kBroadGroups.
    Item(QStringLiteral("MiSelAgeGroup5"))->setChecked(Setting().fAgeGroups == kBands);
    UpdatePanes();
    fTitlePanel->ShowDataframe();
    SelectActMenu();
}

void TFrmTopMain::SetRunningWorker(TCommandWorker *worker)
{
    // A non-null worker starts a run and nullptr ends it. The end restores each blocked action to
    // the enabled state it had before.
    fWorker = worker;
    if (worker) {
        // Only one command at a time: the items that start one wait.
        for (auto it = fItems.constBegin(); it != fItems.constEnd(); ++it) {
            QAction *action = it.value();
            if (fHandlers.contains(it.key()) || action->actionGroup() == fDataGroup) {
                // The enabled state of each action is saved first, so an item that was already
                // disabled stays disabled when the run ends.
                fBlockedItems.insert(action, action->isEnabled());
                action->setEnabled(false);
            }
        }
        // The grid's context action is blocked too, so the selection cannot be cleared while a
        // command runs.
        for (QAction *action : fGrSelection->actions()) {
            fBlockedItems.insert(action, action->isEnabled());
            action->setEnabled(false);
        }
        return;
    }
    for (auto it = fBlockedItems.constBegin(); it != fBlockedItems.constEnd(); ++it)
        it.key()->setEnabled(it.value());
    fBlockedItems.clear();
}

void TFrmTopMain::ShowResultWindow(QDialog *window, bool modal)
{
    // Kept as the last result even when shown modeless. A headless run never waits in exec.
    fLastResult = window;
    if (modal && !fHeadless)
        window->exec();
    else
        window->show();
}

void TFrmTopMain::ShowError(const QString &message)
{
    // When set, the sink receives the message and no message box is shown.
    if (fErrorSink)
        fErrorSink(message);
    else
        QMessageBox::critical(this, QApplication::applicationName(), message);
}

// ---------------------------------------------------------------------------
// Dataframes

void TFrmTopMain::LoadDataframe(QChar code)
{
    // For example, code 'b' runs item MiFileDataB, with all of RunCommand's checks and its restore
    // on failure.
    const QString name = QStringLiteral("MiFileData") + code.toUpper();
    RunCommand(name);
}

void TFrmTopMain::MiFileDataTClick(QAction *item)
{
    // The code is the last character of the item name, in lower case: MiFileDataB gives 'b'.
    const QChar code = item->objectName().back().toLower();
    // The item is checked first, so choosing the loaded dataframe again only leaves its item
    // checked.
    item->setChecked(true);
    if (code == Practice().FRegType)
        return;

    // Check the selected codes against the new dataframe's ICPC table before
    // anything changes, so a failing lookup leaves the old dataframe loaded.
    TSetting &s = Setting();
    const TDataframeInfo *info = FindDataframe(code);
    // Without dataframe info, the ICPC table suffix "1" is used.
    const QString icpcType = info ? QString::fromLatin1(info->icpcType) : QStringLiteral("1");
    // The codes are checked only when fCodeType is below 20 and the ICPC list has codes.
    const bool checkCodes = s.fCodeType < 20 && !s.fIcpcList.isEmpty();
    QStringList keptCodes;
    QStringList keptTitles;
    if (checkCodes) {
        for (const QString &selected : s.fIcpcList) {
            // One query runs per code, and an empty title drops that code. For example, with A01
            // and X99 selected and only A01 in the table, A01 and its title are kept.
            const QString title = Dm().SqS(QStringLiteral("select title from icpc") + icpcType +
                                           QStringLiteral(" where code=") + SqlQuoted(selected));
            if (!title.isEmpty()) {
                keptCodes << selected;
                keptTitles << title;
            }
        }
    }

    SetupDataframe(code);
    UpdateCaption();
    fTitlePanel->ShowDataframe();
    if (checkCodes) {
        ClearSelectionGrid();
        for (int i = 0; i < keptCodes.size(); ++i)
            AddSelectionRow(keptCodes.at(i), keptTitles.at(i));
        s.fIcpcList = keptCodes;
        // With no code left, the code type goes back to 0, the same value ActDelSelectie sets for
        // an empty selection.
        if (keptCodes.isEmpty())
            s.fCodeType = 0;
    }
    UpdatePanes();
    Practice().EmptyDenominators();
    SelectActMenu();
}

void TFrmTopMain::UpdatePanes()
{
    // The pane fields are read from this local copy after UpdatePaneTexts. Each SetPane call then
    // both shows a text and stores it back into Setting().
    TSetting s = Setting();
    UpdatePaneTexts(s, Practice());
    SetPaneDia(s.fPaneDia);
    SetPaneEnc(s.fPaneEnc);
    SetPanePat(s.fPanePat);
    SetPaneTranch(s.fPaneTranch);
}

void TFrmTopMain::CheckDataframeItem()
{
    // When no item exists for the loaded code, every dataframe item is unchecked.
    const QString name = QStringLiteral("MiFileData") + Practice().FRegType.toUpper();
    QAction *item = Item(name);
    if (item) {
        item->setChecked(true);
        return;
    }
    for (QAction *action : fDataGroup->actions())
        action->setChecked(false);
}

void TFrmTopMain::UpdateCaption()
{
    QString caption = windowTitle();
    // Everything from the first semicolon on is the previous dataframe's code, so it is cut before
    // the new code is added; for example, "Title; a" becomes "Title; b".
    const int semicolon = caption.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        caption = caption.left(semicolon);
    setWindowTitle(caption + QStringLiteral("; ") + DataframeDisplayCode(Practice().FRegType));

    QAction *perPractice = Item(QStringLiteral("MiSelTopPerPrak"));
    // The per-practice item's caption and hint follow the dataframe's fComparePractices flag.
    if (Practice().fComparePractices) {
        perPractice->setText(QStringLiteral("Top 20 comparing practices"));
        perPractice->setStatusTip(QStringLiteral("The top 20 lists will compare the practices"));
    } else {
        perPractice->setText(QStringLiteral("Top 20 comparing years of registration"));
        perPractice->setStatusTip(QStringLiteral("The top 20 lists will compare the years of registration"));
    }
    // The base-population dataframe shows its rates per 1000 patients.
    CheckChoiceItems();
}

// ---------------------------------------------------------------------------
// Menu enabling

void TFrmTopMain::SelectActMenu()
{
    // There is nothing to compute from once the session state is freed.
    if (!SessionStateExists())
        return;
    ::SelectActMenu(MenuEnableInput(TakeSelection()), fMenuState);
    // Only names that exist as actions are changed. The captions map can rename items to suit the
    // current selection.
    for (auto it = fMenuState.enabled.constBegin(); it != fMenuState.enabled.constEnd(); ++it)
        if (QAction *action = Item(it.key()))
            action->setEnabled(it.value());
    for (auto it = fMenuState.captions.constBegin(); it != fMenuState.captions.constEnd(); ++it)
        if (QAction *action = Item(it.key()))
            action->setText(it.value());
    fSizePanel->setVisible(fMenuState.sizePanelVisible);
}

void TFrmTopMain::ActDelSelectie()
{
    // Both code lists are emptied and the type is reset to 0 before the menus are enabled again
    // for the empty selection.
    TSetting &s = Setting();
    s.fMedList.clear();
    s.fIcpcList.clear();
    ClearSelectionGrid();
    s.fCodeType = 0;
    SelectActMenu();
}

// ---------------------------------------------------------------------------
// Selection menu

void TFrmTopMain::OnSexAgeTypeChosen(QAction *action)
{
    const QString name = action->objectName();
    // MiSelSexagePerPat maps to 1 and MiSelSexagePerYear to 2; any other item of the group, such
    // as MiSelSexagePerPatyear, maps to 0.
    Setting().fSexAgeType = name == QLatin1String("MiSelSexagePerPat")    ? 1
                            : name == QLatin1String("MiSelSexagePerYear") ? 2
                                                                          : 0;
    if (SessionStateExists()) {
        TPractice &p = Practice();
        // The sex-age rows are replaced by empty ones whenever a type is chosen.
        p.SetPatSexAgeNr(EmptySexAgeRows());
    }
    ApplyPaneColours();
}

void TFrmTopMain::OnTopTypeChosen(QAction *action)
{
    const QString name = action->objectName();
    Setting().fTop40Type = name == QLatin1String("MiSelTopPerAge")    ? 1
                           : name == QLatin1String("MiSelTopPerPrak") ? 2
                                                                      : 0;
    ApplyPaneColours();
}

void TFrmTopMain::OnAgeGroupToggled(bool checked)
{
    // Before the session exists or after it is freed, the toggle changes only the check mark.
    if (SessionStateExists())
        Setting().fAgeGroups = checked ? kBands : kBroadGroups;
}

void TFrmTopMain::OnAbnormalToggled(bool checked)
{
    if (SessionStateExists())
        Setting().fTestAbnormal = checked;
}

void TFrmTopMain::CheckChoiceItems()
{
    const TSetting &s = Setting();
    static const char *const sexAgeItems[] = {"MiSelSexagePerPatyear", "MiSelSexagePerPat", "MiSelSexagePerYear"};
    static const char *const topItems[] = {"MiSelTopNormal", "MiSelTopPerAge", "MiSelTopPerPrak"};
    // qBound keeps a type outside 0 to 2 from indexing past the arrays; for example, 5 checks the
    // third item. setChecked does not emit the groups' triggered signal, so Setting() is not
    // rewritten here.
    Item(Latin(sexAgeItems[qBound(0, s.fSexAgeType, 2)]))->setChecked(true);
    Item(Latin(topItems[qBound(0, s.fTop40Type, 2)]))->setChecked(true);
    ApplyPaneColours();
}

void TFrmTopMain::ApplyPaneColours()
{
    // Returns when the panes are not built yet or the session state is gone.
    if (!fPanePat || !SessionStateExists())
        return;
    // Type 1 uses the palette's tooltip background, type 2 green, and anything else the button
    // colour; both panes use the same mapping. The Window colour shows because the panes fill
    // their background.
    auto colourFor = [this](int type) {
        switch (type) {
        case 1:
            return palette().color(QPalette::ToolTipBase);
        case 2:
            return QColor(Qt::green);
        default:
            return palette().color(QPalette::Button);
        }
    };
    QPalette tranch = fPaneTranch->palette();
    tranch.setColor(QPalette::Window, colourFor(Setting().fSexAgeType));
    fPaneTranch->setPalette(tranch);
    QPalette pat = fPanePat->palette();
    pat.setColor(QPalette::Window, colourFor(Setting().fTop40Type));
    fPanePat->setPalette(pat);
}

void TFrmTopMain::MiSelFontClick()
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, QApplication::font(), this);
    if (!ok)
        return;
    QApplication::setFont(chosen);
    RegWrite(QStringLiteral("FontName"), chosen.family());
    RegWrite(QStringLiteral("FontSize"), chosen.pointSize());
    // The stored row height is the pixel size the font actually matched, plus 3.
    RegWrite(QStringLiteral("GridRowHeight"), QFontInfo(chosen).pixelSize() + 3);
}

void TFrmTopMain::MiSelTableRowClick()
{
    // When nothing is stored, the default shown is twice the point size; for example, a 9-point
    // font shows 18.
    const QString shown = QString::number(RegReadInteger(QStringLiteral("GridRowHeight"),
                                                         QApplication::font().pointSize() * 2));
    bool ok = false;
    const QString entered = QInputDialog::getText(this, QStringLiteral("Default rowheight in tables"),
                                                  QStringLiteral("Enter value"), QLineEdit::Normal, shown, &ok);
    if (!ok)
        return;
    bool whole = false;
    const int value = entered.trimmed().toInt(&whole);
    // Stored only for a positive whole number that differs from the shown text. For example, with
    // "18" shown, entering " 18 " stores nothing.
    if (whole && value > 0 && entered.trimmed() != shown)
        RegWrite(QStringLiteral("GridRowHeight"), value);
}

// ---------------------------------------------------------------------------
// Help

void TFrmTopMain::OpenPresentation(const QString &name)
{
    // The manuals are in a Manuals folder one level above the program's folder.
    QDir folder(Setting().fProgPad);
    folder.cdUp();
    const QString file = folder.absoluteFilePath(QStringLiteral("Manuals/") + name + QStringLiteral(".ppt"));
    const bool exists = QFileInfo::exists(file);
    // openUrl returns false when no program handles the file. Both failures lead to one box,
    // worded by whether the file exists.
    if (exists && QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        return;
    // The box waits for the user: the normal cursor, not the command's wait cursor.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    QMessageBox::information(this, QApplication::applicationName(),
                             (exists ? QStringLiteral("No program on this computer opens the presentation %1.")
                                     : QStringLiteral("The presentation %1 is not available on this computer."))
                                 .arg(QDir::toNativeSeparators(file)));
    QApplication::restoreOverrideCursor();
}

void TFrmTopMain::ShowTitlePage()
{
    TFrmTitlePage page(this);
    page.exec();
}

void TFrmTopMain::ShowAboutBox()
{
    TFrmAboutTop about(this);
    about.exec();
}

// ---------------------------------------------------------------------------
// Panes and the selection panel

void TFrmTopMain::SetPaneRest(const QString &text)
{
    fPaneRest->setText(text);
}

void TFrmTopMain::SetPaneDia(const QString &text)
{
    fPaneDia->setText(text);
    // Each setter also stores its text in Setting(), so the text is part of the state RunCommand
    // saves and restores.
    Setting().fPaneDia = text;
}

void TFrmTopMain::SetPaneEnc(const QString &text)
{
    fPaneEnc->setText(text);
    Setting().fPaneEnc = text;
}

void TFrmTopMain::SetPanePat(const QString &text)
{
    fPanePat->setText(text);
    Setting().fPanePat = text;
}

void TFrmTopMain::SetPaneTranch(const QString &text)
{
    fPaneTranch->setText(text);
    Setting().fPaneTranch = text;
}

QString TFrmTopMain::PaneText(const QString &paneName) const
{
    // Searches all descendants by object name, for example "StatusPaneDia"; no match gives an
    // empty text.
    const QLabel *pane = findChild<QLabel *>(paneName);
    return pane ? pane->text() : QString();
}

void TFrmTopMain::UpdateClock()
{
    fClock->setText(QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy hh:mm")));
}

void TFrmTopMain::ClearSelectionGrid()
{
    // Setting the row count to zero also deletes the row items.
    fGrSelection->setRowCount(0);
}

void TFrmTopMain::AddSelectionRow(const QString &code, const QString &label)
{
    // Rows are appended at the end, so they keep the order of the calls.
    const int row = fGrSelection->rowCount();
    fGrSelection->insertRow(row);
    fGrSelection->setItem(row, 0, new QTableWidgetItem(code));
    fGrSelection->setItem(row, 1, new QTableWidgetItem(label));
}

void TFrmTopMain::SetSelectionCaption(const QString &caption)
{
    fGbSelection->setTitle(caption);
}

QString TFrmTopMain::SelectionCaption() const
{
    return fGbSelection->title();
}

void TFrmTopMain::ApplyCodeSelection(const TCodeSelection &selection)
{
    ::ApplyCodeSelection(Setting(), selection);
    ClearSelectionGrid();
    for (int i = 0; i < selection.codes.size(); ++i)
        AddSelectionRow(selection.codes.at(i), selection.labels.value(i));
    // An empty selection keeps the group box's previous caption.
    if (!selection.codes.isEmpty())
        SetSelectionCaption(selection.caption);
    SelectActMenu();
}

bool TFrmTopMain::SizePanelVisible() const
{
    // isHidden reflects only the panel's own hide state, so the result does not depend on whether
    // the main window is shown.
    return !fSizePanel->isHidden();
}

void TFrmTopMain::ApplySelection(const TSelection &selection, const TCodeSelection &codes)
{
    // What the session keeps beside the selection.
    TSetting setting = selection.setting;
    // These fields come from the running session, not from the loaded selection: the program's
    // paths and fVzkState.
    setting.fProgPad = Setting().fProgPad;
    setting.fLogFile = Setting().fLogFile;
    setting.fVzkState = Setting().fVzkState;

    // SetupDataframe runs before the assignment, so anything it writes into Setting() is
    // overwritten by the loaded values.
    SetupDataframe(selection.frame.FRegType);
    Practice().EmptyDenominators();
    Setting() = setting;
    CheckDataframeItem();
    UpdateCaption();
    fTitlePanel->ShowDataframe();
    Item(QStringLiteral("MiSelAgeGroup5"))->setChecked(setting.fAgeGroups == kBands);
    Item(QStringLiteral("MiSelTestAbnormal"))->setChecked(setting.fTestAbnormal);
    ClearSelectionGrid();
    // Fills the grid and caption and reruns SelectActMenu; the panes are updated last, from the
    // new setting.
    ApplyCodeSelection(codes);
    UpdatePanes();
}
