#pragma once

// The main window: menus, status panes, the selection side panel, the
// dataframe loading and the dispatch of every menu command.

#include "analyses/uCodeLists.h"
#include "analyses/uSelectActMenu.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>

#include <functional>

class QAction;
class QDialog;
class QActionGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QSplitter;
class QTableWidget;
class QTimer;
class TCommandWorker;
class TTitlePanel;
struct TSelection;

// How a command ended.
struct TCommandOutcome {
    enum Kind { Ran, Failed, Disabled, Unknown, Cancelled } kind = Ran;
    QString message;
};

class TFrmTopMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TFrmTopMain(QWidget *parent = nullptr);
    ~TFrmTopMain() override;

    // The one main window of the process (nullptr before it is created).
    static TFrmTopMain *Instance();

    // Reads the preferences, loads the last dataframe and enables the menus;
    // runs once, when the window is first shown (or called directly).
    // Without the preferences the window starts on the program's defaults
    // (only the connection switch is read), as the command-line tool does.
    void FormShow(bool readPreferences = true);

    // Runs a menu command by item name through the command wrapper: wait
    // cursor, errors caught and shown, the selection state restored after a
    // failure. A disabled or unknown item does not run.
    TCommandOutcome RunCommand(const QString &item);

    // Menu items by name ("MiEpiTop", and the menus "MiEpi"...).
    QAction *Item(const QString &name) const;
    QStringList ItemNames() const;
    // Enabled by the menu rules, and every menu above it enabled too (hidden
    // menus count as enabled when the rules enable them).
    bool IsItemAvailable(const QString &name) const;

    void SelectActMenu();
    void ActDelSelectie();
    void LoadDataframe(QChar code);  // as choosing its File menu item

    // Status panes; each writes the selection state's mirror too.
    void SetPaneRest(const QString &text);
    void SetPaneDia(const QString &text);
    void SetPaneEnc(const QString &text);
    void SetPanePat(const QString &text);
    void SetPaneTranch(const QString &text);
    QString PaneText(const QString &paneName) const;
    // The four selection panes as the selection state gives them.
    void UpdatePanes();

    // The selection side panel, written by the selection dialogs.
    QTableWidget *GrSelection() const { return fGrSelection; }
    void ClearSelectionGrid();
    void AddSelectionRow(const QString &code, const QString &label);
    void SetSelectionCaption(const QString &caption);
    QString SelectionCaption() const;
    // Makes a resolved code selection the session's: the code and product
    // lists, the kind, the side panel and its caption, then the menus.
    void ApplyCodeSelection(const TCodeSelection &selection);
    bool SizePanelVisible() const;
    // Makes a whole selection the session's (as a selection file holds it):
    // its dataframe, every part and its codes, then the panes, the side
    // panel, the menu checks and the menus.
    void ApplySelection(const TSelection &selection, const TCodeSelection &codes);

    // Shows a result window the command opened (modal ones wait for their
    // close, except without a user); the command-line tool reads the last.
    void ShowResultWindow(QDialog *window, bool modal);
    QWidget *LastResultWindow() const { return fLastResult; }
    // Without a user (the command-line tool): modal windows are only shown
    // and closing writes no preferences.
    void SetHeadless(bool headless) { fHeadless = headless; }

    // Registers the handler of a menu item; the command wrapper runs it.
    // Analyses are the commands that open a result window.
    void SetHandler(const QString &item, std::function<void()> handler, bool analysis = false);
    bool HasHandler(const QString &item) const { return fHandlers.contains(item); }
    // The analysis commands, in menu order.
    QStringList AnalysisItems() const;
    // The caption of an item without its mnemonic, and of its menus above it.
    QString ItemCaption(const QString &item) const;
    QString ItemMenuPath(const QString &item) const;

    // The worker of the command that runs its statements (nullptr when none
    // runs). While one runs the items that start commands are disabled, and
    // closing the window cancels it and closes after it stopped.
    void SetRunningWorker(TCommandWorker *worker);
    TCommandWorker *RunningWorker() const { return fWorker; }

    // Hooks for the command-line tool and tests.
    using TErrorSink = std::function<void(const QString &message)>;
    void SetErrorSink(TErrorSink sink) { fErrorSink = std::move(sink); }
    static void SetCloseConfirmation(std::function<bool(QWidget *)> confirm);
    void CloseWithoutConfirmation();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void WarnAboutOptionFile();
    void FormCreate();
    void FormClose();
    void BuildMenus();
    void BuildStatusBar();
    void BuildCentralArea();
    void RegisterHandlers();
    void MiFileDataTClick(QAction *item);
    void OnMenuTriggered(QAction *action);
    void OnSexAgeTypeChosen(QAction *action);
    void OnTopTypeChosen(QAction *action);
    void OnAgeGroupToggled(bool checked);
    void OnAbnormalToggled(bool checked);
    void MiSelFontClick();
    void MiSelTableRowClick();
    void ShowTitlePage();
    void ShowAboutBox();
    void OpenPresentation(const QString &name);
    void CheckDataframeItem();
    void UpdateCaption();
    void UpdateClock();
    // Checks the sex-age and top-20 radio items that the selection state holds.
    void CheckChoiceItems();
    void ApplyPaneColours();
    void ShowError(const QString &message);
    void RestoreAfterFailure(const TSetting &setting, const TPractice &practice);

    QHash<QString, QAction *> fItems;
    // The enabled state of every menu and item as the enabling rules keep
    // it; actions of hidden menus report themselves disabled, so the state
    // lives here.
    TMenuEnableState fMenuState;
    QHash<QString, std::function<void()>> fHandlers;
    QSet<QString> fAnalysisItems;
    QActionGroup *fDataGroup = nullptr;
    QActionGroup *fSexAgeGroup = nullptr;
    QActionGroup *fTopGroup = nullptr;
    QLabel *fPaneRest = nullptr;
    QLabel *fPaneDia = nullptr;
    QLabel *fPaneEnc = nullptr;
    QLabel *fPanePat = nullptr;
    QLabel *fPaneTranch = nullptr;
    QLabel *fClock = nullptr;
    QTimer *fClockTimer = nullptr;
    QSplitter *fSplitter = nullptr;
    QWidget *fSizePanel = nullptr;
    QGroupBox *fGbSelection = nullptr;
    QTableWidget *fGrSelection = nullptr;
    TTitlePanel *fTitlePanel = nullptr;
    QPointer<QWidget> fLastResult;
    TErrorSink fErrorSink;
    bool fShown = false;
    bool fConfirmed = false;
    bool fCommandRunning = false;
    bool fHeadless = false;
    TCommandWorker *fWorker = nullptr;
    // The enabled state of the command items a running worker disabled.
    QHash<QAction *, bool> fBlockedItems;
    bool fCloseAfterCommand = false;
};

inline TFrmTopMain *FrmTopMain()
{
    return TFrmTopMain::Instance();
}
