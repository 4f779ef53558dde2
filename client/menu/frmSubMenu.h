#pragma once
// The option menu: the host's menu as a tabbed window in the main window's document area, one tab
// per option group, each with a list of options and their icons. The user runs an option by a
// double-click or Enter on it, or by typing its code into the command box (two characters stand
// for a menu: ".MENU" is appended); Back, TCL, Help and Logoff answer the host's menu with plain
// lines. Its menus go on the main window's menu bar while it is the active document window.
//
// One shared instance, loaded when the first menu arrives (gMenuLoaded is 1 from the start of
// the load until the unload) and released by Logoff or the terminal window's unload.

#include "DocumentWindows.h"

#include <QIcon>
#include <QWidget>
#include <array>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QTabWidget;

class frmSubMenu : public QWidget, public DocumentMenuBar
{
    Q_OBJECT
public:
    static frmSubMenu &instance(); // loads it on first use
    static bool isLoaded();
    // Releases the window (deferred to the event loop when called from one of its own events).
    static void unload();

    // Fills the tabs and lists from gMenuText and gMenuCodes and sets the main window's caption.
    void BuildMenu();
    // Fits the window to the main window's document area; an open entry window takes its place.
    void LayoutMenuForm();
    // Shows the window; true when it is in front (see DocumentActivation.h for when it is not).
    bool ShowModeless();
    void HideWindow();
    void SetWho(const QString &who);
    // Activation: gActiveWindow is "MENU" and the list of the current tab takes the focus.
    void TakeFocus();

    // Icon of ImageList1 by key: "Report", "Menu", "Program".
    static QIcon MenuIcon(const QString &key);

    // DocumentMenuBar
    QList<QAction *> MenuBarActions() const override;

    // ---- handlers -------------------------------------------------------------------------------
    void cmdDo_Click();
    void lstOptions_DblClick(int tab);
    void cmdBack_Click();
    void cmdTcl_Click();
    void cmdHelp_Click();
    void cmdLogoff_Click();
    void mnuOptCapOff_Click();

    QTabWidget *tabMenu = nullptr;
    std::array<QListWidget *, 10> lstOptions{};
    QFrame *SSFrame1 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cboExecute = nullptr;
    QPushButton *cmdDo = nullptr;
    QLabel *lblWho = nullptr;
    QPushButton *cmdHelp = nullptr;
    QPushButton *cmdLogoff = nullptr;
    QPushButton *cmdBack = nullptr;
    QPushButton *cmdTcl = nullptr;

    QMenu *mnuSession = nullptr;
    QAction *mnuSSaveSettings = nullptr;
    QAction *mnuSSaveAs = nullptr;
    QMenu *mnuOptions = nullptr;
    QAction *mnuOTerminal = nullptr;
    QAction *mnuOptPrinter = nullptr;
    QAction *mnuOptFax = nullptr;
    QAction *mnuOButtons = nullptr;
    QAction *mnuOptExport = nullptr;
    QAction *mnuOptCapOff = nullptr;
    QAction *mnuBookMark = nullptr;
    QAction *mnuLogoff = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuHelpCurrent = nullptr;
    QAction *mnuHelpAbout = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    frmSubMenu();
    ~frmSubMenu() override;

    void buildMenus();
    void sendLine(const QString &text);
    // The list of the current tab, its selected position (from 0; -1: none).
    int selectedRow(int tab) const;

    QMdiSubWindow *m_subWindow = nullptr;
    bool m_toldOverLimit = false; // the user has been told once that a menu was cut

    static frmSubMenu *s_instance;
};

// Installs the option menu as the main window's menu family of host operations
// (documentWindows().MenuWindow), its unload (documentWindows().UnloadMenu) and the running of a
// menu option for the bookmarks (documentWindows().RunMenuOption), and the entry window as the one
// that the menu's options open (entryScreen()).
void InstallMenuWindow();
