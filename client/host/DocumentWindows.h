#pragma once
// Windows above the host layer that the terminal and main windows open or close: the option
// menu, the help-text window and the dialogs of the terminal window's Options and Bookmarks
// menus. Their libraries depend on this one, so the program installs them at start-up
// (client/main.cpp) and tests install fakes. An operation that nobody installed is logged and
// does nothing else.

#include <QList>
#include <functional>

class HostWindows;
class QAction;
class QMenu;
class QString;

struct DocumentWindowOps
{
    std::function<void()> ShowTerminalSettings; // frmTerm, modal
    std::function<void()> ShowCommandButtons;   // frmButtons, modal
    std::function<void()> ShowPrinterSetup;
    std::function<void()> ShowFaxSettings;
    std::function<void()> ShowFax;              // frmFax for the captured report, modal
    std::function<void()> ShowExportParameters; // frmExpParm, modal
    std::function<void()> RunBookMark;          // the bookmark list; gBookmarkSource is set first
    std::function<void()> UnloadMenu;           // frmSubMenu (gMenuLoaded)
    std::function<void()> UnloadHelpText;       // frmHelpText (gHelpLoaded)
    // The option menu's automatic resizing, on or off; called only while it is loaded.
    std::function<void(bool)> SetMenuAutoSize;
    // Runs the menu option whose code is in gMenuOption (a bookmark chosen from the option menu).
    std::function<void()> RunMenuOption;
    // What the host message dispatcher drives besides the terminal window, one family each, so
    // that each window library installs only what it serves; nullptr: the logging stand-in.
    HostWindows *MenuWindow = nullptr;    // LoadMenu, LayoutMenuForm, BuildMenu, ShowMenu, HideMenu
    HostWindows *EntryWindow = nullptr;   // SetEntryFieldAccess, SetEntryText, SelectEntryCombo, FocusEntryField
    HostWindows *PromptWindows = nullptr; // ShowList, ShowPassword, ShowHelpText, ShowImage
    HostWindows *ReportWindows = nullptr; // ExportReport, ShowReportViewer, ClearReportLines, AddReportLine, SetBusyCursor
};

DocumentWindowOps &documentWindows();

// Runs op when installed; otherwise logs that the window named is not available.
void RunDocumentOp(const std::function<void()> &op, const char *what);

// A document window with a menu bar of its own: while it is the active document window, the main
// window's menu bar shows these menus in place of its own Start and Exit.
//
// The menus belong to the main window's bar, not to the document window: a window that is
// disabled (the terminal window while a capture runs) must leave its menus usable, with the mouse
// and with their Alt keys, so that the user can still end what locked it. So the menus are made
// with NewBarMenu (no parent widget, owned here) and never as children of the window; the items
// that must not run while the window is locked are disabled one by one.
class DocumentMenuBar
{
public:
    DocumentMenuBar() = default;
    DocumentMenuBar(const DocumentMenuBar &) = delete;
    DocumentMenuBar &operator=(const DocumentMenuBar &) = delete;
    virtual ~DocumentMenuBar();
    virtual QList<QAction *> MenuBarActions() const = 0;

protected:
    QMenu *NewBarMenu(const QString &title, const QString &objectName);

private:
    QList<QMenu *> m_menus;
};
