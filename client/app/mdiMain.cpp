// The main window: the frame of every document window, its button bar, menu bar and shut-down.
#include "mdiMain.h"

#include "CommandStrings.h"
#include "DocumentActivation.h"
#include "DocumentWindows.h"
#include "HostWindows.h"
#include "MenuGlobals.h"
#include "SessionStart.h"
#include "TelnetControl.h"
#include "UiServices.h"
#include "Utilities.h"
#include "frmTelnet.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

mdiMain *mdiMain::s_instance = nullptr;

namespace {

// Design values in twips.
constexpr int kClientWidth = 12525;
constexpr int kClientHeight = 9795;
constexpr int kPanelHeight = 810;
constexpr int kPictureHeight = 15;
constexpr int kButtonLefts[8] = {60, 1605, 3165, 4725, 6315, 7875, 9435, 10995};

QRect ButtonDesign(int i)
{
    const int column = i % 8;
    const bool narrow = column == 1 || column == 4;
    const int top = i >= 8 ? 420 : (i == 0 ? 70 : 75);
    return QRect(kButtonLefts[column], top, narrow ? 1455 : 1470, 330);
}

bool ConfirmExit()
{
    // Leaving drops a record open on an entry screen (locked for this user, perhaps edited): the
    // question says so, so that No keeps the user's work.
    const bool recordOpen = gEntryScreenOpen && !gRecordKey.isEmpty();
    const QString question =
        recordOpen
            ? QStringLiteral("A record is open on the entry screen and has not been saved: its changes will "
                             "be lost.\n\nExit the system?")
            : QStringLiteral("Exit the system?");
    return services::MsgBox(question, services::MsgButtons::YesNo, services::MsgIcon::None,
                            QStringLiteral("Confirm Exit")) == services::MsgResult::Yes;
}

} // namespace

mdiMain &mdiMain::instance()
{
    if (!s_instance)
        s_instance = new mdiMain;
    return *s_instance;
}

bool mdiMain::exists() { return s_instance != nullptr; }

void mdiMain::unload()
{
    if (frmTelnet::isLoaded())
        frmTelnet::unloadNow();
    delete s_instance;
    s_instance = nullptr;
}

mdiMain::mdiMain()
{
    setObjectName(QStringLiteral("mdiMain"));
    setWindowTitle(QStringLiteral("Veltrane by Quorvin, LLC"));
    const double tpp = twipsPerPixel();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QColor(0, 64, 128));
    layout->addWidget(mdiArea, 1);

    Picture1 = new QWidget(central);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFixedHeight(qMax(1, int(std::lround(kPictureHeight / tpp))));
    Picture1->setFocusPolicy(Qt::StrongFocus);
    Picture1->installEventFilter(this);
    layout->addWidget(Picture1);

    pnlButtons = new QFrame(central);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->setFrameShape(QFrame::Panel);
    pnlButtons->setFrameShadow(QFrame::Raised);
    pnlButtons->setFixedHeight(int(std::lround(kPanelHeight / tpp)));
    pnlButtons->installEventFilter(this);
    for (int i = 0; i < 16; ++i) {
        cmdButton[i] = new QPushButton(pnlButtons);
        cmdButton[i]->setObjectName(QStringLiteral("cmdButton%1").arg(i));
        cmdButton[i]->setFocusPolicy(Qt::NoFocus);
        connect(cmdButton[i], &QPushButton::clicked, this, [this, i] { cmdButton_Click(i); });
    }
    layout->addWidget(pnlButtons);
    setCentralWidget(central);

    mnuStart = menuBar()->addMenu(tr("&Start"));
    cmdStartTelnet = mnuStart->addAction(tr("&Telnet Session"));
    cmdStartTelnet->setObjectName(QStringLiteral("cmdStartTelnet"));
    connect(cmdStartTelnet, &QAction::triggered, this, [] { StartTelnetSession(); });
    mnuExit = new QAction(tr("&Exit"), this);
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    menuBar()->addAction(mnuExit);
    connect(mnuExit, &QAction::triggered, this, &mdiMain::mnuExit_Click);
    m_activation = new DocumentActivation(this, mdiArea);
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &mdiMain::UpdateMenuBar);
    mdiArea->viewport()->installEventFilter(this);

    // Design size of the client area; the menu bar comes on top of it.
    resize(int(std::lround(kClientWidth / tpp)),
           int(std::lround(kClientHeight / tpp)) + menuBar()->sizeHint().height());

    // Load: the bar stays hidden until a connection is made.
    pnlButtons->hide();
}

mdiMain::~mdiMain()
{
    // Document windows still open are destroyed with the area; their activation changes must not
    // reach a main window that is half gone.
    disconnect(mdiArea, nullptr, this, nullptr);
    delete m_activation;
    m_activation = nullptr;
    if (s_instance == this)
        s_instance = nullptr;
}

double mdiMain::twipsPerPixel() const { return TwipsPerPixel(this); }

QRect mdiMain::wantedFrame() const { return m_wantedFrame ? *m_wantedFrame : frameGeometry(); }

int mdiMain::TopTwips() const { return int(std::lround(wantedFrame().top() * twipsPerPixel())); }
int mdiMain::LeftTwips() const { return int(std::lround(wantedFrame().left() * twipsPerPixel())); }
int mdiMain::WidthTwips() const { return int(std::lround(wantedFrame().width() * twipsPerPixel())); }
int mdiMain::HeightTwips() const { return int(std::lround(wantedFrame().height() * twipsPerPixel())); }

void mdiMain::SetTopTwips(int twips)
{
    QRect r = wantedFrame();
    r.moveTop(int(std::lround(twips / twipsPerPixel())));
    setWantedFrame(r);
}

void mdiMain::SetLeftTwips(int twips)
{
    QRect r = wantedFrame();
    r.moveLeft(int(std::lround(twips / twipsPerPixel())));
    setWantedFrame(r);
}

void mdiMain::SetWidthTwips(int twips)
{
    QRect r = wantedFrame();
    r.setWidth(qMax(1, int(std::lround(twips / twipsPerPixel()))));
    setWantedFrame(r);
}

void mdiMain::SetHeightTwips(int twips)
{
    QRect r = wantedFrame();
    r.setHeight(qMax(1, int(std::lround(twips / twipsPerPixel()))));
    setWantedFrame(r);
}

void mdiMain::setWantedFrame(const QRect &frame)
{
    m_wantedFrame = frame;
    applyWantedFrame();
    // On the screen with its frame: the geometry holds as it is now. Before that (not shown yet,
    // or shown but not yet framed) it is applied again when the window is exposed.
    if (windowHandle() && windowHandle()->isExposed())
        m_wantedFrame.reset();
}

// Width and Height are of the whole window; the frame's share is taken off the client size.
void mdiMain::applyWantedFrame()
{
    if (!m_wantedFrame)
        return;
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QRect client = m_wantedFrame->marginsRemoved(frame);
    setGeometry(client.left(), client.top(), qMax(1, client.width()), qMax(1, client.height()));
}

bool mdiMain::event(QEvent *event)
{
    if (event->type() == QEvent::WinIdChange && windowHandle())
        windowHandle()->installEventFilter(this);
    return QMainWindow::event(event);
}

// The buttons keep their design places, scaled with the panel.
void mdiMain::layoutButtons()
{
    const double sx = pnlButtons->width() / double(kClientWidth);
    const double sy = pnlButtons->height() / double(kPanelHeight);
    for (int i = 0; i < 16; ++i) {
        const QRect d = ButtonDesign(i);
        cmdButton[i]->setGeometry(int(std::lround(d.left() * sx)), int(std::lround(d.top() * sy)),
                                  int(std::lround(d.width() * sx)), int(std::lround(d.height() * sy)));
    }
}

bool mdiMain::eventFilter(QObject *watched, QEvent *event)
{
    // The window manager has framed and mapped the window: the frame is known now.
    if (watched == windowHandle() && event->type() == QEvent::Expose && m_wantedFrame && windowHandle()->isExposed()) {
        applyWantedFrame();
        m_wantedFrame.reset();
    }
    if (watched == pnlButtons && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        layoutButtons();
    if (watched == Picture1 && event->type() == QEvent::FocusIn)
        focusTerminalIfActive();
    if (watched == mdiArea->viewport() && event->type() == QEvent::Resize) {
        if (gTerminalLoaded == 1 && frmTelnet::isLoaded())
            frmTelnet::instance().FillDocumentArea();
        if (gMenuLoaded == 1 && documentWindows().MenuWindow)
            documentWindows().MenuWindow->LayoutMenuForm();
    }
    return QMainWindow::eventFilter(watched, event);
}

void mdiMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Activate: coming back from a message box, a dialog or another program gives the focus back
    // where it was; only a move from another window of the program runs the rule.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_activation &&
        m_activation->MainWindowActivated())
        focusTerminalIfActive();
}

void mdiMain::focusTerminalIfActive()
{
    if (gActiveWindow == QLatin1String("TELNET") && gTerminalLoaded == 1 && !gEntryScreenOpen &&
        frmTelnet::isLoaded())
        frmTelnet::instance().FocusTerminal();
}

void mdiMain::UpdateMenuBar()
{
    QList<QAction *> wanted{mnuStart->menuAction(), mnuExit};
    if (QMdiSubWindow *active = mdiArea->activeSubWindow()) {
        auto *owner = dynamic_cast<DocumentMenuBar *>(active->widget());
        if (owner && active->isVisible())
            wanted = owner->MenuBarActions();
    }
    QMenuBar *bar = menuBar();
    if (bar->actions() == wanted)
        return;
    // Removed one by one: clear() would delete the actions that the bar owns.
    for (QAction *a : bar->actions())
        bar->removeAction(a);
    bar->addActions(wanted);
}

void mdiMain::cmdButton_Click(int index)
{
    if (index < 0 || index >= int(gButtonCommand.size()))
        return;
    const QString command = gButtonCommand[index];
    if (!command.isEmpty())
        RunCommand(command);
}

void mdiMain::mnuExit_Click()
{
    // Asked first: logging off cannot be undone by No.
    if (gConfirmExit && !ConfirmExit())
        return;
    if (gTerminalLoaded == 1 && frmTelnet::isLoaded()) {
        frmTelnet &terminal = frmTelnet::instance();
        if (gMenuLoaded == 1)
            gLogoffOnClose = true;
        const bool loggedOff = gLogoffOnClose;
        QPointer<frmTelnet> t(&terminal);
        terminal.CloseWindow();
        // The terminal window's close has logged off and the window stayed: "OFF" has just gone
        // out (the host's close of the connection ends the session), or the user chose not to
        // disconnect. The main window's own step would only ask the same again.
        if (loggedOff && t && frmTelnet::isLoaded())
            return;
    }
    m_exitConfirmed = true;
    close();
    m_exitConfirmed = false;
}

void mdiMain::closeEvent(QCloseEvent *event)
{
    const bool asked = m_exitConfirmed;
    m_exitConfirmed = false;
    if (gConfirmExit && !asked && !ConfirmExit()) {
        event->ignore();
        return;
    }
    if (gTerminalLoaded == 1 && frmTelnet::isLoaded()) {
        QPointer<frmTelnet> terminal(&frmTelnet::instance());
        Logoff();
        gLogoffOnClose = false;
        // Refused while the connection is up (after "OFF" the host closes it).
        if (terminal && frmTelnet::isLoaded())
            terminal->CloseWindow();
    }
    // Unload: the program ends once the terminal window has gone.
    if (gTerminalLoaded == 1) {
        event->ignore();
        return;
    }
    event->accept();
    EndProgram();
}

void Logoff()
{
    if (!frmTelnet::isLoaded())
        return;
    QPointer<frmTelnet> terminal(&frmTelnet::instance());
    if (terminal->TELNET1->State() == TelnetControl::Connected && (gForceOff == 1 || gMenuLoaded == 1)) {
        if (!terminal->OffSent()) {
            terminal->SendOff();
            QCoreApplication::processEvents();
            return;
        }
        // The host ignored "OFF": without this way out the window could never be closed.
        if (services::MsgBox(QStringLiteral("The host has not ended the session.\nDisconnect anyway?"),
                             services::MsgButtons::YesNo, services::MsgIcon::Question) != services::MsgResult::Yes)
            return;
        if (!terminal)
            return;
    }
    const bool wasOpen = terminal->TELNET1->State() != TelnetControl::Closed;
    terminal->CloseConnection();
    // The caption named the host while the connection was up; the client ended it, as the host
    // may: the caption says so the same way.
    if (wasOpen && mdiMain::exists())
        mdiMain::instance().setWindowTitle(gMainCaption + QStringLiteral(" - Not Connected"));
}
