#pragma once
// The terminal window: a document window of the main window holding the emulator VT2201, the
// Telnet connection TELNET1 and the host message channel between them. One shared instance,
// created on first use and released when the session ends; gTerminalLoaded tells whether it is
// loaded.
//
// Closing (query-unload, then unload): with gLogoffOnClose the window logs off first (Logoff);
// it refuses to close while the connection is up, so after "OFF" it stays until the host closes
// the connection. Whatever destroys the window from inside one of its own events (the host's
// close arrives in the connection's receive event, the close box in the window's close event) is
// deferred to the event loop. The channel with its dispatcher outlives the window until the
// program ends, so that a host message whose handling is still running further up the call chain
// returns into live objects; once the window is gone its sends and displays go nowhere.

#include "DocumentWindows.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QWidget>
#include <functional>

class HostChannel;
class QAction;
class QMdiSubWindow;
class QMenu;
class TelnetControl;
class VT;
class TerminalLink;

Q_DECLARE_LOGGING_CATEGORY(lcTerminal)

class frmTelnet : public QWidget, public DocumentMenuBar
{
    Q_OBJECT
public:
    static frmTelnet &instance();
    static bool isLoaded();
    // Releases the instance now, without the closing rules (the program's end, tests).
    static void unloadNow();

    // Makes the connections of new instances (tests put a recording fake in place); an empty
    // function puts the real Telnet control back.
    using TelnetFactory = std::function<TelnetControl *(QObject *parent)>;
    static void setTelnetFactory(TelnetFactory factory);

    // Shows the window modeless inside the main window, filling its document area.
    void ShowModeless();
    // The emulator takes the focus; ignored while it is disabled or hidden.
    void FocusTerminal();
    // The terminal window becomes the active document window (its emulator gets the focus).
    void FocusWindow();
    // Fills the main window's document area (the resize rule of the main window).
    void FillDocumentArea();

    // Closes the window by its rules (query-unload, unload). True when it unloaded.
    bool CloseWindow();

    // Closes the connection from the client side. The session state goes back to unconnected as
    // on any closed connection: the splitter forgets an open frame, the log-on and capture states
    // end, host printing ends (its job is printed), and waits for host replies end as failures.
    void CloseConnection();

    // "OFF" goes to the host at most once per connection.
    bool OffSent() const { return m_offSent; }
    void SendOff();

    HostChannel &Channel() const;

    // DocumentMenuBar
    QList<QAction *> MenuBarActions() const override;

    // ---- handlers of TELNET1's events (connected in the constructor) --------------------------
    void OnConnect();
    void OnRecv(const QString &data);
    void OnCmd(int command, int option, const QString &subOption);
    void OnError(const QString &text);

    // ---- handlers of VT2201's events ----------------------------------------------------------
    void OnKeyDown(int &keyCode, int &shift, bool extended);
    void OnKeyPress(const QString &data);
    void OnClick();

    // ---- menu commands --------------------------------------------------------------------------
    void CopySelection();  // Edit > Copy: the emulator's current selection
    void PasteClipboard(); // Edit > Paste, Ctrl+V: the clipboard's text in one send
    void ForceCaptureOff();
    // The capture lock of the dispatcher: the window, the button panel and Bookmarks together.
    void SetCaptureLock(bool locked);

    TelnetControl *TELNET1 = nullptr;
    VT *VT2201 = nullptr;

    QMenu *mnuConnect = nullptr;
    QAction *mnuCRemoteSystem = nullptr;
    QAction *mnuSOpen = nullptr;
    QAction *mnuSSaveSettings = nullptr;
    QAction *mnuSSaveAs = nullptr;
    QAction *mnuCExit = nullptr;
    QMenu *mnuEdit = nullptr;
    QAction *mnuECopy = nullptr;
    QAction *mnuEPaste = nullptr;
    QMenu *mnuOptions = nullptr;
    QAction *mnuOTerminal = nullptr;
    QAction *mnuPrintScreen = nullptr;
    QAction *mnuOptPrinter = nullptr;
    QAction *mnuOptFax = nullptr;
    QAction *mnuOButtons = nullptr;
    QAction *mnuOptExport = nullptr;
    QAction *mnuOptCapOff = nullptr;
    QAction *mnuBookMarks = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuHAbout = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmTelnet();
    ~frmTelnet() override;

    void buildMenus();
    void hostClosed();
    void resetSession();
    void unloadSteps();
    void release();

    QMdiSubWindow *m_subWindow = nullptr;
    TerminalLink *m_link = nullptr; // outlives the window (see above)
    bool m_offSent = false;
    bool m_unloaded = false;

    static frmTelnet *s_instance;
};
