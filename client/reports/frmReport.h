#pragma once
// The report viewer: a document window of the main window that lists the captured report, one
// item per line of the report file. From it the user prints the report (when AllowPrint is 1),
// exports it, faxes it and opens the export and fax settings; its menus stand in the main
// window's menu bar while it is the active document window.
//
// One instance, created on first use. Closing it (File > Exit, the close box) empties the list and
// releases the terminal window, the button panel and the Bookmarks menu that the capture locked,
// unless another capture has started meanwhile; the window is then destroyed from the event loop
// and the next report loads a new one.

#include "DocumentWindows.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QListView;
class QMdiSubWindow;
class QMenu;
class ReportLines;

class frmReport : public QWidget, public DocumentMenuBar
{
    Q_OBJECT
public:
    static frmReport &instance();
    static bool isLoaded();

    // Shows the window modeless as the active document window.
    void ShowModeless();
    // Closes it by its own rules (the unload steps).
    void CloseWindow();

    void ClearLines();
    void AddLine(const QString &line);
    // Shows every line added so far (filling announces lines in batches).
    void FlushLines();
    const ReportLines &Lines() const { return *m_lines; }

    // File > Print: the printer dialog, the status window, the print, the status window closed.
    void PrintReport();

    // DocumentMenuBar
    QList<QAction *> MenuBarActions() const override;

    QListView *txtReport = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *mnuFilePrint = nullptr;
    QAction *mnuFileExport = nullptr;
    QAction *mnuFileExit = nullptr;
    QAction *mnuSendFax = nullptr;
    QMenu *mnuOpt = nullptr;
    QAction *mnuOptExp = nullptr;
    QAction *mnuOptFax = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmReport();
    ~frmReport() override;
    void buildMenus();
    void load();

    ReportLines *m_lines = nullptr;
    QPointer<QMdiSubWindow> m_subWindow;
    static frmReport *s_instance;
};
