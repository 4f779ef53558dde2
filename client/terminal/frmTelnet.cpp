// The terminal window: the emulator, the Telnet connection and the host message channel between them.
#include "frmTelnet.h"

#include "CommandStrings.h"
#include "DocumentActivation.h"
#include "HostChannel.h"
#include "HostStates.h"
#include "HostTerminal.h"
#include "HostWindows.h"
#include "MainFrame.h"
#include "MenuGlobals.h"
#include "SessionCommands.h"
#include "SessionSettings.h"
#include "SetupTerminal.h"
#include "TelnetControl.h"
#include "TelnetOptions.h"
#include "TerminalKeyboard.h"
#include "UiServices.h"
#include "Utilities.h"
#include "VT.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcTerminal, "veltrane.session.terminal")

// The terminal's two ends for the host message channel, and the window operations of the
// dispatcher: those of the terminal window itself are served here, the rest go to the document
// windows that the program installed. Lives until the program ends (see frmTelnet.h).
class TerminalLink : public QObject, public HostTerminal, public HostWindows
{
public:
    explicit TerminalLink(frmTelnet *window)
        : QObject(QCoreApplication::instance()), m_window(window), m_channel(*this, TranslateCharCodes, this)
    {
        m_channel.SetWindows(this);
    }

    HostChannel &channel() { return m_channel; }
    // The window is going: nothing reaches it any more.
    void detach() { m_window = nullptr; }

    // HostTerminal
    void Display(const QString &text) override
    {
        if (m_window)
            m_window->VT2201->Display(text);
    }
    void Send(const QString &text) override
    {
        if (m_window)
            m_window->TELNET1->Send(text, false, 0);
    }

    // HostWindows: the terminal window's own operations.
    void SetCaptureLock(bool locked) override
    {
        if (m_window)
            m_window->SetCaptureLock(locked);
    }
    void FocusTerminalWindow() override
    {
        if (m_window)
            m_window->FocusWindow();
    }
    void FocusEmulator() override
    {
        if (m_window)
            m_window->FocusTerminal();
    }

    // HostWindows: everything else belongs to the document windows.
    void LoadMenu(const QString &who) override { menu().LoadMenu(who); }
    void LayoutMenuForm() override { menu().LayoutMenuForm(); }
    void BuildMenu() override { menu().BuildMenu(); }
    void ShowMenu(const QString &who) override { menu().ShowMenu(who); }
    void HideMenu() override { menu().HideMenu(); }
    void SetEntryFieldAccess(const QString &mode) override { entry().SetEntryFieldAccess(mode); }
    void SetEntryText(int field, const QString &value) override { entry().SetEntryText(field, value); }
    void SelectEntryCombo(int field, const QString &value) override { entry().SelectEntryCombo(field, value); }
    void FocusEntryField(int field) override { entry().FocusEntryField(field); }
    void ShowImage(const QString &message) override { prompts().ShowImage(message); }
    void ShowList(const QString &message) override { prompts().ShowList(message); }
    void ShowPassword(const QString &message) override { prompts().ShowPassword(message); }
    void ShowHelpText(const QString &message) override { prompts().ShowHelpText(message); }
    void ExportReport(const QString &command) override { reports().ExportReport(command); }
    bool ShowReportViewer() override { return reports().ShowReportViewer(); }
    void ClearReportLines() override { reports().ClearReportLines(); }
    bool AddReportLine(const QString &line) override { return reports().AddReportLine(line); }
    void SetBusyCursor(bool busy) override { reports().SetBusyCursor(busy); }

private:
    HostWindows &installed(HostWindows *family) { return family ? *family : m_standIn; }
    HostWindows &menu() { return installed(documentWindows().MenuWindow); }
    HostWindows &entry() { return installed(documentWindows().EntryWindow); }
    HostWindows &prompts() { return installed(documentWindows().PromptWindows); }
    HostWindows &reports() { return installed(documentWindows().ReportWindows); }

    QPointer<frmTelnet> m_window;
    HostWindows m_standIn;
    HostChannel m_channel;
};

frmTelnet *frmTelnet::s_instance = nullptr;

namespace {

frmTelnet::TelnetFactory &factory()
{
    static frmTelnet::TelnetFactory f;
    return f;
}

bool IsCtrlKey(const QKeyEvent *k, int key)
{
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    return k->key() == key && mods == Qt::ControlModifier;
}

} // namespace

frmTelnet &frmTelnet::instance()
{
    if (!s_instance)
        s_instance = new frmTelnet;
    return *s_instance;
}

bool frmTelnet::isLoaded() { return s_instance != nullptr; }

void frmTelnet::unloadNow()
{
    frmTelnet *t = s_instance;
    if (!t)
        return;
    t->unloadSteps();
    t->release();
    QMdiSubWindow *frame = t->m_subWindow;
    t->m_subWindow = nullptr;
    if (frame)
        delete frame; // owns the window
    else
        delete t;
}

void frmTelnet::setTelnetFactory(TelnetFactory f) { factory() = std::move(f); }

frmTelnet::frmTelnet()
{
    setObjectName(QStringLiteral("frmTelnet"));
    setWindowTitle(QStringLiteral("Veltrane"));
    TELNET1 = factory() ? factory()(this) : new TelnetControl(this);
    TELNET1->setObjectName(QStringLiteral("TELNET1"));

    VT2201 = new VT(this);
    VT2201->setObjectName(QStringLiteral("VT2201"));
    VT2201->installEventFilter(this);
    setFocusProxy(VT2201);

    m_link = new TerminalLink(this);
    HostChannel::SetActive(&m_link->channel());

    buildMenus();

    connect(TELNET1, &TelnetControl::OnConnect, this, &frmTelnet::OnConnect);
    connect(TELNET1, &TelnetControl::OnRecv, this, &frmTelnet::OnRecv);
    connect(TELNET1, &TelnetControl::OnCmd, this, &frmTelnet::OnCmd);
    connect(TELNET1, &TelnetControl::OnError, this, &frmTelnet::OnError);
    connect(VT2201, &VT::OnKeyDown, this, &frmTelnet::OnKeyDown);
    connect(VT2201, &VT::OnKeyPress, this, &frmTelnet::OnKeyPress);
    connect(VT2201, &VT::OnClick, this, &frmTelnet::OnClick);

    MainFrame &main = MainFrame::instance();
    m_subWindow = main.mdiArea->addSubWindow(this);
    m_subWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    main.Activation().SetTerminalWindow(m_subWindow);
    connect(main.mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
        if (w && w == m_subWindow && !m_unloaded) {
            gActiveWindow = QStringLiteral("TELNET");
            FocusTerminal();
        }
    });

    // Load: fill the document area (which already lies above the button panel).
    FillDocumentArea();
    gLogoffOnClose = true;
    gTerminalLoaded = 1;
}

frmTelnet::~frmTelnet()
{
    if (s_instance == this) {
        s_instance = nullptr;
        gTerminalLoaded = 0;
    }
    if (m_link) {
        m_link->detach();
        if (HostChannel::Active() == &m_link->channel())
            HostChannel::SetActive(nullptr);
    }
}

void frmTelnet::buildMenus()
{
    auto item = [this](QMenu *menu, const char *name, const QString &caption, auto slot) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    mnuConnect = NewBarMenu(tr("&Session"), QStringLiteral("mnuConnect"));
    mnuCRemoteSystem =
        item(mnuConnect, "mnuCRemoteSystem", tr("&Connect..."), [] { session::ConnectToHost(); });
    mnuConnect->addSeparator()->setObjectName(QStringLiteral("mnuCSep"));
    mnuSOpen = item(mnuConnect, "mnuSOpen", tr("&Open Session"), [] {
        session::OpenSession();
        if (gSettingsFile.isEmpty())
            return;
        SetupTerminal();
        session::ConnectToHost();
    });
    mnuSSaveSettings =
        item(mnuConnect, "mnuSSaveSettings", tr("&Save Settings"), [] { session::SaveSettings(); });
    mnuSSaveAs = item(mnuConnect, "mnuSSaveAs", tr("S&ave Settings As..."), [] {
        if (session::SaveSessionAs() && !gSettingsFile.isEmpty())
            WriteSettings();
    });
    mnuConnect->addSeparator()->setObjectName(QStringLiteral("mnuCSep2"));
    mnuCExit = item(mnuConnect, "mnuCExit", tr("E&xit"), [this] {
        gLogoffOnClose = true;
        CloseWindow();
    });

    mnuEdit = NewBarMenu(tr("&Edit"), QStringLiteral("mnuEdit"));
    mnuECopy = item(mnuEdit, "mnuECopy", tr("&Copy"), [this] { CopySelection(); });
    mnuECopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEPaste = item(mnuEdit, "mnuEPaste", tr("&Paste"), [this] { PasteClipboard(); });
    mnuEPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));

    mnuOptions = NewBarMenu(tr("&Options"), QStringLiteral("mnuOptions"));
    mnuOTerminal = item(mnuOptions, "mnuOTerminal", tr("&Terminal Settings"),
                        [] { RunDocumentOp(documentWindows().ShowTerminalSettings, "Terminal Settings"); });
    mnuOptions->addSeparator()->setObjectName(QStringLiteral("mnuSep1"));
    mnuPrintScreen = item(mnuOptions, "mnuPrintScreen", tr("&Print Screen"), [this] {
        QString error;
        if (!VT2201->PrintScreen(&error))
            qCInfo(lcTerminal) << "print screen:" << error;
    });
    mnuOptPrinter = item(mnuOptions, "mnuOptPrinter", tr("Printer &Setup"),
                         [] { RunDocumentOp(documentWindows().ShowPrinterSetup, "Printer Setup"); });
    mnuOptFax = item(mnuOptions, "mnuOptFax", tr("&Fax Settings"),
                     [] { RunDocumentOp(documentWindows().ShowFaxSettings, "Fax Settings"); });
    mnuOptions->addSeparator()->setObjectName(QStringLiteral("mnuSep2"));
    mnuOButtons = item(mnuOptions, "mnuOButtons", tr("&Command Buttons"),
                       [] { RunDocumentOp(documentWindows().ShowCommandButtons, "Command Buttons"); });
    mnuOptions->addSeparator()->setObjectName(QStringLiteral("mnuSep3"));
    mnuOptExport = item(mnuOptions, "mnuOptExport", tr("&Export Parameters"),
                        [] { RunDocumentOp(documentWindows().ShowExportParameters, "Export Parameters"); });
    mnuOptCapOff = item(mnuOptions, "mnuOptCapOff", tr("&Force Capture OFF"), [this] { ForceCaptureOff(); });

    mnuBookMarks = new QAction(tr("&Bookmarks"), this);
    mnuBookMarks->setObjectName(QStringLiteral("mnuBookMarks"));
    connect(mnuBookMarks, &QAction::triggered, this, [] {
        gBookmarkSource = QStringLiteral("TELNET");
        RunDocumentOp(documentWindows().RunBookMark, "Bookmarks");
    });

    mnuHelp = NewBarMenu(tr("&Help"), QStringLiteral("mnuHelp"));
    mnuHAbout = item(mnuHelp, "mnuHAbout", tr("&About..."), [] { session::ShowAbout(); });

    // The menus live in the main window's menu bar while this window is active; the shortcuts
    // belong to the window itself.
    addActions({mnuECopy, mnuEPaste});
}

QList<QAction *> frmTelnet::MenuBarActions() const
{
    return {mnuConnect->menuAction(), mnuEdit->menuAction(), mnuOptions->menuAction(), mnuBookMarks,
            mnuHelp->menuAction()};
}

HostChannel &frmTelnet::Channel() const { return m_link->channel(); }

void frmTelnet::ShowModeless()
{
    show();
    MainFrame::instance().Activation().BringToFront(m_subWindow);
    MainFrame::instance().UpdateMenuBar();
}

void frmTelnet::FillDocumentArea()
{
    if (!m_subWindow)
        return;
    const QSize area = MainFrame::instance().mdiArea->viewport()->size();
    m_subWindow->setGeometry(0, 0, qMax(1, area.width()), qMax(1, area.height()));
}

void frmTelnet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    VT2201->setGeometry(rect());
}

void frmTelnet::FocusTerminal()
{
    if (VT2201 && VT2201->isEnabled() && VT2201->isVisible())
        VT2201->setFocus();
}

void frmTelnet::FocusWindow()
{
    if (m_unloaded)
        return;
    if (m_subWindow)
        MainFrame::instance().Activation().BringToFront(m_subWindow);
    FocusTerminal();
}

// ---- the connection's events ------------------------------------------------------------------

void frmTelnet::OnConnect()
{
    m_offSent = false;
    Channel().Connected();
    VT2201->setEnabled(true);
    mnuCRemoteSystem->setEnabled(false);
    mnuSOpen->setEnabled(false);
    VT2201->setCursor(true);
    MainFrame &main = MainFrame::instance();
    main.setWindowTitle(gMainCaption + QStringLiteral(" - ") + gHostName);
    // The panel is docked along the bottom edge; the document area shrinks above it.
    main.pnlButtons->setVisible(true);
    main.pnlButtons->setEnabled(true);
    QCoreApplication::sendPostedEvents(main.centralWidget(), QEvent::LayoutRequest);
    FillDocumentArea();
    FocusTerminal();
    if (!gSessionUser.isEmpty())
        gRequestState = hoststate::Login;
}

void frmTelnet::OnRecv(const QString &data)
{
    if (!data.isEmpty()) {
        Channel().Receive(data);
        return;
    }
    hostClosed();
}

void frmTelnet::hostClosed()
{
    qCInfo(lcTerminal) << "the host closed the connection";
    VT2201->setEnabled(true);
    mnuCRemoteSystem->setEnabled(true);
    MainFrame &main = MainFrame::instance();
    main.setWindowTitle(gMainCaption + QStringLiteral(" - Not Connected"));
    main.pnlButtons->setEnabled(false);
    mnuSOpen->setEnabled(true);
    VT2201->setCursor(false);
    TELNET1->Close(false);
    gLogoffOnClose = false;
    resetSession();
    // This runs inside the connection's own event: the window goes from the event loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            CloseWindow();
            if (gQuickExit == 1 && MainFrame::exists()) {
                gConfirmExit = false;
                MainFrame::instance().close();
            }
        },
        Qt::QueuedConnection);
}

void frmTelnet::OnCmd(int command, int option, const QString &)
{
    for (const TelnetAnswer &a : TelnetOptionAnswers(command, option))
        TELNET1->SendCmd(a.command, a.option, a.subOption, 0);
}

void frmTelnet::OnError(const QString &text)
{
    qCWarning(lcTerminal) << "connection failed:" << text;
    // The alias and the address that was tried, so that a wrong [AUTOIP] address is seen.
    const QString host = session::ConnectTargetName();
    // Told from the event loop, not from inside the connection's event.
    QMetaObject::invokeMethod(
        this,
        [host, text] {
            services::MsgBox(QStringLiteral("Cannot connect to %1: %2").arg(host, text), services::MsgButtons::Ok,
                             services::MsgIcon::Warning);
        },
        Qt::QueuedConnection);
}

void frmTelnet::resetSession()
{
    // Behind the host data already received: the last chunks before the close are split and
    // dispatched first, so a message or report page that ends in them is not lost.
    HostChannel &channel = Channel();
    channel.RunBehindReceivedData([&channel] {
        channel.Stream().Reset();
        if (gRequestState == hoststate::Capture)
            channel.ForceCaptureOff();
        // A print job left open by the host is finished with what it received; the next
        // session's output goes to the screen.
        channel.Dispatcher().EndHostPrinting();
        if (gRequestState == hoststate::Login || gRequestState == hoststate::Password ||
            gRequestState == hoststate::SendKeys)
            gRequestState.clear();
        channel.ConnectionLost();
    });
}

void frmTelnet::CloseConnection()
{
    TELNET1->Close(false);
    resetSession();
}

void frmTelnet::SendOff()
{
    m_offSent = true;
    TELNET1->Send(QStringLiteral("OFF") + QChar(13), false, 0);
}

// ---- closing --------------------------------------------------------------------------------

bool frmTelnet::CloseWindow()
{
    if (m_unloaded)
        return true;
    QPointer<frmTelnet> self(this);
    const bool closed = m_subWindow ? m_subWindow->close() : close();
    return closed || !self || m_unloaded;
}

void frmTelnet::closeEvent(QCloseEvent *event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    // Query-unload: log off first (Logoff may let the connection's events run).
    QPointer<frmTelnet> self(this);
    if (gLogoffOnClose)
        session::Logoff();
    if (!self)
        return;
    if (m_unloaded) {
        event->accept();
        return;
    }
    // Unload: refused while connected.
    if (TELNET1->State() == TelnetControl::Connected) {
        event->ignore();
        return;
    }
    unloadSteps();
    event->accept();
    release();
    m_subWindow->deleteLater();
}

void frmTelnet::unloadSteps()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    gTerminalLoaded = 0;
    if (gMenuLoaded == 1)
        RunDocumentOp(documentWindows().UnloadMenu, "the option menu");
    if (gHelpLoaded == 1)
        RunDocumentOp(documentWindows().UnloadHelpText, "the help-text window");
    if (MainFrame::exists()) {
        MainFrame::instance().pnlButtons->hide();
        MainFrame::instance().pnlButtons->setEnabled(false);
    }
}

// The instance is released: the next use creates a new window; the channel stops reaching this
// one.
void frmTelnet::release()
{
    if (s_instance == this)
        s_instance = nullptr;
    TELNET1->Close(false);
    m_link->channel().ConnectionLost();
    m_link->detach();
    if (HostChannel::Active() == &m_link->channel())
        HostChannel::SetActive(nullptr);
    if (m_subWindow)
        m_subWindow->hide();
    if (MainFrame::exists())
        MainFrame::instance().UpdateMenuBar();
}

// ---- the emulator's events --------------------------------------------------------------------

void frmTelnet::OnKeyDown(int &keyCode, int &shift, bool extended)
{
    const KeyDownAction action = TerminalKeyDown(keyCode, shift, extended, gKeyPad);
    QPointer<frmTelnet> self(this);
    if (!action.command.isEmpty())
        RunCommand(action.command);
    if (self && !action.send.isEmpty())
        TELNET1->Send(action.send, false, 0);
}

void frmTelnet::OnKeyPress(const QString &data)
{
    switch (TerminalKeyPress(data, TELNET1->State() == TelnetControl::Connected, gSelLength)) {
    case KeyPressAction::Ignore:
        break;
    case KeyPressAction::Paste:
        PasteClipboard();
        break;
    case KeyPressAction::Copy:
        CopySelectionToClipboard();
        break;
    case KeyPressAction::Send:
        TELNET1->Send(data, false, 0);
        if (gLocalEcho == 1)
            VT2201->Display(data);
        break;
    }
}

void frmTelnet::OnClick()
{
    gSelStart = VT2201->SelStart();
    gSelLength = VT2201->SelLength();
    gScreenText = VT2201->GetText();
}

bool frmTelnet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == VT2201) {
        // While the terminal has the focus, Ctrl+C and Ctrl+V are keys of the terminal (its
        // key-press rules), not the Edit menu's shortcuts.
        if (event->type() == QEvent::ShortcutOverride) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (IsCtrlKey(k, Qt::Key_C) || IsCtrlKey(k, Qt::Key_V)) {
                event->accept();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            gActiveWindow = QStringLiteral("TELNET");
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- menu commands ----------------------------------------------------------------------------

void frmTelnet::CopySelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(SelectionClipboardText(VT2201->GetText(), VT2201->SelStart(), VT2201->SelLength()));
}

void frmTelnet::PasteClipboard()
{
    const QString text = QGuiApplication::clipboard()->text();
    for (const QChar c : text) {
        if (c.unicode() > 0xFF) {
            services::MsgBox(QStringLiteral("The clipboard holds characters that the host cannot take; nothing "
                                            "was sent."),
                             services::MsgButtons::Ok, services::MsgIcon::Warning);
            return;
        }
    }
    TELNET1->Send(text, false, 0);
}

void frmTelnet::ForceCaptureOff()
{
    if (gRequestState != hoststate::Capture)
        return;
    Channel().ForceCaptureOff();
}

void frmTelnet::SetCaptureLock(bool locked)
{
    // The locked emulator gives up the keyboard where it is: the toolkit would otherwise move it
    // into whichever document window comes next, and that window would come to the front.
    if (QWidget *had = window()->focusWidget(); locked && had && isAncestorOf(had))
        had->clearFocus();
    // The menus stay usable (Force Capture OFF, Exit): they are not children of this window.
    setEnabled(!locked);
    if (MainFrame::exists())
        MainFrame::instance().pnlButtons->setEnabled(!locked);
    mnuBookMarks->setEnabled(!locked);
    // Copy and Paste act on the locked terminal (their shortcuts reach the menus too).
    mnuECopy->setEnabled(!locked);
    mnuEPaste->setEnabled(!locked);
    if (locked)
        return;
    if (m_unloaded || !MainFrame::exists())
        return;
    // The window in front gets the keyboard back: typed keys reach the host again at once when it
    // is the terminal, and a window the user works in (e.g. the option menu) stays in front.
    MainFrame::instance().Activation().FocusFront();
}
