// The Connect dialog: host, user id and password of a log-on typed by the user.
#include "frmConnect.h"

#include "MenuGlobals.h"
#include "SessionSettings.h"
#include "SessionStart.h"
#include "UiServices.h"
#include "Utilities.h"
#include "mdiMain.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

frmConnect *frmConnect::s_instance = nullptr;

namespace {

// ASCII case only (QByteArray's case mapping): mapping Latin-1 letters could turn them into the
// host's mark characters. The text has been checked to be Latin-1.
QString ApplyConversion(const QString &text, const QString &rule)
{
    if (rule == QLatin1String("L"))
        return QString::fromLatin1(text.toLatin1().toLower());
    if (rule == QLatin1String("U"))
        return QString::fromLatin1(text.toLatin1().toUpper());
    return text;
}

bool Sendable(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > 0xFF || (!gMagic.isEmpty() && c == gMagic[0]))
            return false;
    return true;
}

} // namespace

frmConnect &frmConnect::instance()
{
    if (!s_instance)
        s_instance = new frmConnect;
    return *s_instance;
}

bool frmConnect::exists() { return s_instance != nullptr; }

void frmConnect::unload()
{
    delete s_instance;
    s_instance = nullptr;
}

frmConnect::frmConnect() : QDialog(mdiMain::exists() ? &mdiMain::instance() : nullptr)
{
    setObjectName(QStringLiteral("frmConnect"));
    setWindowTitle(QStringLiteral("Connect"));
    const double tpp = TwipsPerPixel(this);
    auto px = [tpp](int twips) { return int(std::lround(twips / tpp)); };
    auto place = [&](QWidget *w, int left, int top, int width, int height) {
        w->setGeometry(px(left), px(top), px(width), px(height));
    };
    setFixedSize(px(4905), px(1500));

    const char *labels[] = {"Host Name", "User Id", "Password"};
    for (int i = 0; i < 3; ++i)
        place(new QLabel(QLatin1String(labels[i]), this), 180, 300 + 350 * i, 1035, 255);
    HostName = new QLineEdit(this);
    HostName->setObjectName(QStringLiteral("HostName"));
    txtUserId = new QLineEdit(this);
    txtUserId->setObjectName(QStringLiteral("txtUserId"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    place(HostName, 1320, 240, 1455, 300);
    place(txtUserId, 1320, 600, 1455, 300);
    place(txtPassword, 1320, 960, 1455, 300);

    cmdConnect = new QPushButton(tr("&Connect"), this);
    cmdCancel = new QPushButton(tr("Cancel"), this);
    cmdBrowse = new QPushButton(tr("&Browse"), this);
    cmdConnect->setObjectName(QStringLiteral("cmdConnect"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    place(cmdBrowse, 3660, 120, 1035, 315);
    place(cmdConnect, 3660, 600, 1035, 315);
    place(cmdCancel, 3660, 1080, 1035, 315);
    // Enter moves through the boxes; no button takes it as a default.
    for (QPushButton *b : {cmdConnect, cmdCancel, cmdBrowse}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setTabOrder(HostName, txtUserId);
    setTabOrder(txtUserId, txtPassword);
    setTabOrder(txtPassword, cmdConnect);
    setTabOrder(cmdConnect, cmdCancel);
    setTabOrder(cmdCancel, cmdBrowse);

    connect(HostName, &QLineEdit::returnPressed, txtUserId, [this] { txtUserId->setFocus(); });
    connect(txtUserId, &QLineEdit::returnPressed, txtPassword, [this] { txtPassword->setFocus(); });
    connect(txtPassword, &QLineEdit::returnPressed, this, [this] { Connect(); });
    connect(cmdConnect, &QPushButton::clicked, this, [this] { Connect(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { Browse(); });
    HostName->installEventFilter(this);
    if (mdiMain::exists())
        mdiMain::instance().installEventFilter(this);

    // Load.
    QCoreApplication::processEvents();
    if (mdiMain::exists())
        CenterForm(&mdiMain::instance(), this);
    HostName->setText(gHostName);
}

frmConnect::~frmConnect()
{
    if (s_instance == this)
        s_instance = nullptr;
}

bool frmConnect::Run()
{
    m_browsed = false;
    m_asked.clear();
    Activate();
    exec();
    return m_browsed;
}

void frmConnect::Activate()
{
    // Only before the first showing: a hidden window that has been on the screen takes a move as
    // the place of its inside, not of its frame, and the window manager may carry that out after
    // the places asked for once it is shown (see event()), which centre it from the start.
    if (!testAttribute(Qt::WA_WState_Created))
        centre();
    gSessionUser.clear();
    gSessionPassword.clear();
    HostName->setText(gHostName);
    // A password is typed for each log-on; the last one is never offered again.
    txtPassword->clear();
    txtUserId->setFocus();
}

bool frmConnect::event(QEvent *event)
{
    // Where the window manager really puts the main window, and this dialog with its frame, is
    // known only once both are on the screen, and a window manager may place a dialog by its own
    // rules when it maps it, or carry out a place asked for before it framed the dialog only
    // after a later one. So the dialog centres itself again whenever it is exposed or moved until
    // the window manager has activated it, however long that takes; after that, whenever it is
    // moved back to a place that it asked for earlier (a stale request, never the user, who
    // cannot know those places). It follows the main window while it is up.
    if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange) {
        if (windowHandle())
            windowHandle()->installEventFilter(this);
        if (event->type() == QEvent::Show)
            m_placing = true;
    }
    // Activated with a frame that is not one yet (see framed()), the place is still to be found.
    if (event->type() == QEvent::WindowActivate && isVisible() && framed())
        m_placing = false;
    const bool result = QDialog::event(event);
    if (event->type() == QEvent::Move && !m_centring) {
        const QPoint at = geometry().topLeft();
        if (m_placing || (m_asked.contains(at) && at != m_asked.last()))
            centre();
    }
    return result;
}

bool frmConnect::framed() const
{
    // While the window manager builds a frame it may be read as smaller than the dialog itself.
    return frameGeometry().contains(geometry());
}

void frmConnect::centre()
{
    if (!mdiMain::exists() || m_centring)
        return;
    m_centring = true;
    CenterForm(&mdiMain::instance(), this);
    m_centring = false;
    if (m_asked.isEmpty() || m_asked.last() != geometry().topLeft())
        m_asked.append(geometry().topLeft());
}

bool frmConnect::eventFilter(QObject *watched, QEvent *event)
{
    const bool mainPlaced = mdiMain::exists() && watched == &mdiMain::instance() && event->type() == QEvent::Move;
    const bool exposed = watched == windowHandle() && event->type() == QEvent::Expose && m_placing;
    if ((mainPlaced && isVisible()) || exposed)
        centre();
    // The frame is read again once the window system's move has been handled, which may leave
    // this dialog's own place unchanged (so it gets no move of its own): placed again then, with
    // the frame as it now is, and activated meanwhile ends the placing once framed.
    if (watched == windowHandle() && event->type() == QEvent::Move && m_placing)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_placing || !isVisible())
                    return;
                centre();
                if (isActiveWindow() && framed())
                    m_placing = false;
            },
            Qt::QueuedConnection);
    if (watched == HostName && event->type() == QEvent::FocusIn)
        HostName->setSelection(0, qMin<int>(20, HostName->text().size()));
    return QDialog::eventFilter(watched, event);
}

void frmConnect::Connect()
{
    // What cannot be sent as one byte per character is refused here, before it reaches the host.
    for (QLineEdit *box : {HostName, txtUserId, txtPassword}) {
        if (!Sendable(box->text())) {
            services::MsgBox(QStringLiteral("The %1 holds a character that cannot be sent to the host.")
                                 .arg(box == HostName ? QStringLiteral("host name")
                                      : box == txtUserId ? QStringLiteral("user id")
                                                         : QStringLiteral("password")));
            box->setFocus();
            return;
        }
    }
    if (EffectivePort() == 23 && gPort.trimmed() != QLatin1String("23"))
        gPort = QStringLiteral("23"); // in memory only; the Port key is never written
    txtUserId->setText(ApplyConversion(txtUserId->text(), gConvUser));
    txtPassword->setText(ApplyConversion(txtPassword->text(), gConvPwd));
    gHostName = HostName->text();
    gLoginReady = true;
    gSessionUser = txtUserId->text();
    gSessionPassword = txtPassword->text();
    accept();
}

void frmConnect::Browse()
{
    OpenSession();
    if (gSettingsFile.isEmpty())
        return; // cancelled: the dialog stays
    // The new session's log-on runs once this dialog has closed, so that it may show this
    // dialog again.
    m_browsed = true;
    done(QDialog::Rejected);
}
