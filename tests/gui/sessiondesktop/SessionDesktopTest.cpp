// The session windows on a real desktop (Xvfb with openbox), driven the way a user drives them:
// the capture lock-out and the focus after it, the Connect dialog shown again, and the main
// window's geometry read from a session file and saved back.

#include "RealDesktop.h"
#include "TerminalFixture.h"
#include "TestSupport.h"
#include "VT.h"
#include "HostStates.h"
#include "ProgramDirectory.h"
#include "frmConnect.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <functional>

using testsupport::waitUntil;

namespace {

// The Connect dialog's place: centred across the main window, five sixths of the free height
// above it (within 3 pixels).
bool placedOver(const QRect &mainFrame, const QRect &dialogFrame)
{
    return qAbs(dialogFrame.center().x() - mainFrame.center().x()) <= 3 &&
           qAbs(dialogFrame.top() - (mainFrame.top() + (mainFrame.height() - dialogFrame.height()) / 1.2)) <=
               3;
}

const QChar kFrame(127);

class TerminalOnDesktop : public TerminalFixture
{
protected:
    void SetUp() override
    {
        TerminalFixture::SetUp();
        gMagicCode = 127;
        gMagic = QString(kFrame);
        gReportFile = ProgramDirectory() + QStringLiteral("/TEMPRPT.TXT");
        gExportType = 0; // the report goes to the export step, which nobody installed here
    }
};

// Runs act on the next modal window once the window manager has framed and activated it.
void onModal(std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        EXPECT_TRUE(desktop::WaitFramed(w)) << "the window manager did not frame the modal window";
        EXPECT_TRUE(waitUntil([w] { return w->isActiveWindow(); }, 20000))
            << "the modal window is not active";
        act(w);
    });
    timer->start();
}

} // namespace

TEST_F(TerminalOnDesktop, ForceCaptureOffStaysReachableWhileACaptureLocksTheTerminal)
{
    REQUIRE_REAL_DESKTOP();
    openConnected();
    mdiMain &main = mdiMain::instance();
    ASSERT_TRUE(desktop::ShowActive(&main));
    frmTelnet &t = frmTelnet::instance();
    QMenuBar *bar = main.menuBar();

    const struct {
        const char *name;
        std::function<void()> forceCaptureOff;
    } rows[] = {
        {"mouse on the menu bar",
         [&] {
             desktop::Click(bar, bar->actionGeometry(t.mnuOptions->menuAction()).center());
             ASSERT_TRUE(waitUntil([&] { return t.mnuOptions->isVisible(); }));
             desktop::Screenshot(QStringLiteral("capture-lock-options-menu"));
             desktop::Click(t.mnuOptions, t.mnuOptions->actionGeometry(t.mnuOptCapOff).center());
         }},
        // Force Capture OFF is the menu's last item: Up from the first goes round to it.
        {"Alt+O", [&] { desktop::Keys(QStringLiteral("alt+o Up Return")); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The host starts a capture and writes its first lines in the same write.
        telnet->hostSends(kFrame + QStringLiteral("~CAPTURE-ON~") + kFrame + QStringLiteral("\r\nREPORT LINE\r\n"));
        ASSERT_TRUE(waitUntil([] { return gRequestState == hoststate::Capture; }));
        EXPECT_FALSE(t.VT2201->isEnabled());
        EXPECT_FALSE(main.pnlButtons->isEnabled());
        EXPECT_TRUE(t.mnuOptions->menuAction()->isEnabled());
        EXPECT_TRUE(t.mnuConnect->menuAction()->isEnabled());

        row.forceCaptureOff();
        ASSERT_TRUE(waitUntil([] { return gRequestState.isEmpty(); })) << "the capture did not end";
        EXPECT_TRUE(t.VT2201->isEnabled());

        // The keyboard reaches the host again without a click into the terminal.
        EXPECT_TRUE(desktop::WaitFor([&] { return QApplication::focusWidget() == t.VT2201; }));
        wire.sent.clear();
        desktop::Type(QStringLiteral("k"));
        EXPECT_EQ(wire.sentText(), QStringLiteral("k"));
    }
}

TEST_F(TerminalOnDesktop, EveryEndOfACaptureGivesTheKeyboardBackToTheTerminal)
{
    REQUIRE_REAL_DESKTOP();
    openConnected();
    mdiMain &main = mdiMain::instance();
    ASSERT_TRUE(desktop::ShowActive(&main));
    frmTelnet &t = frmTelnet::instance();
    const QString on = kFrame + QStringLiteral("~CAPTURE-ON~") + kFrame;
    const struct {
        const char *name;
        QString hostEnds;
    } rows[] = {
        {"the host's CAPTURE-OFF", QStringLiteral("LAST\r\n") + kFrame + QStringLiteral("~CAPTURE-OFF~") + kFrame},
        {"a message the capture does not expect", kFrame + QStringLiteral("NOT.A.COMMAND") + kFrame},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        telnet->hostSends(on + QStringLiteral("\r\nLINE\r\n"));
        ASSERT_TRUE(waitUntil([] { return gRequestState == hoststate::Capture; }));
        ASSERT_TRUE(desktop::WaitFor([&] { return QApplication::focusWidget() != t.VT2201; }));
        ui.boxes.clear();
        telnet->hostSends(row.hostEnds);
        ASSERT_TRUE(waitUntil([] { return gRequestState.isEmpty(); }));
        EXPECT_TRUE(desktop::WaitFor([&] { return QApplication::focusWidget() == t.VT2201; }));
        wire.sent.clear();
        desktop::Type(QStringLiteral("z"));
        EXPECT_EQ(wire.sentText(), QStringLiteral("z"));
    }
}

class StartupOnDesktop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        services::setUi(&ui);
        SetProgramEnd([] {});
        frmTelnet::setTelnetFactory([this](QObject *parent) { return new FakeTelnet(parent, &wire); });
    }
    void TearDown() override
    {
        frmConnect::unload();
        frmTelnet::unloadNow();
        mdiMain::unload();
        frmTelnet::setTelnetFactory({});
        SetProgramEnd({});
        services::setUi(nullptr);
        ResetGlobals();
    }

    services::ScriptedUi ui;
    Wire wire;
};

TEST_F(StartupOnDesktop, ConnectDialogAsksForThePasswordEachTimeAndSitsOverTheMainWindow)
{
    REQUIRE_REAL_DESKTOP();
    gHostName = QStringLiteral("pick1");
    mdiMain &main = mdiMain::instance();
    main.resize(800, 600);
    main.move(400, 250);
    // Shown as start-up shows it: the dialog comes up before the window manager has placed the
    // main window.
    main.show();

    struct Seen {
        QRect mainFrame, dialogFrame;
        QString password, user;
    };
    std::vector<Seen> seen;
    const auto round = [&](bool typeAndConnect) {
        onModal([&, typeAndConnect](QWidget *w) {
            frmConnect &d = frmConnect::instance();
            EXPECT_EQ(w, &d);
            // Where both are once the window manager has framed them and the dialog has found its
            // place over the main window (a move the window manager carries out late is corrected
            // when it arrives, which on a busy machine can be after the frame is known).
            EXPECT_TRUE(desktop::WaitFramed(&main));
            EXPECT_TRUE(desktop::WaitFramed(&d));
            desktop::WaitFor([&] { return placedOver(main.frameGeometry(), d.frameGeometry()); }, 10000);
            seen.push_back({main.frameGeometry(), d.frameGeometry(), d.txtPassword->text(), d.txtUserId->text()});
            if (typeAndConnect) {
                desktop::Type(QStringLiteral("bob"));
                desktop::Keys(QStringLiteral("Return"));
                desktop::Type(QStringLiteral("secret"));
                desktop::Screenshot(QStringLiteral("connect-dialog"));
                desktop::Click(d.cmdConnect);
            } else {
                desktop::Click(d.cmdCancel);
            }
        });
        frmConnect::instance().Run();
    };
    round(true);
    EXPECT_EQ(gSessionUser, QStringLiteral("bob"));
    EXPECT_EQ(gSessionPassword, QStringLiteral("secret"));
    round(false);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].password, QString()) << "the password of the last log-on is offered again";
    EXPECT_TRUE(gSessionPassword.isEmpty());
    for (const Seen &s : seen) {
        SCOPED_TRACE(&s == &seen[0] ? "first showing" : "second showing");
        // Centred across the main window, five sixths of the free height above it.
        EXPECT_NEAR(s.dialogFrame.center().x(), s.mainFrame.center().x(), 3);
        EXPECT_NEAR(s.dialogFrame.top(), s.mainFrame.top() + (s.mainFrame.height() - s.dialogFrame.height()) / 1.2, 3);
    }
}

TEST_F(StartupOnDesktop, GeometryReadFromASessionFileIsWhatSaveSettingsWrites)
{
    REQUIRE_REAL_DESKTOP();
    const QString file = ProgramDirectory() + QStringLiteral("/geometry.inf");
    // Multiples of 15 twips: whole pixels on a 96 dpi screen.
    ASSERT_TRUE(testsupport::writePrivateFile(file, "[TELNET]\r\nHostName=127.0.0.1\r\n[LOGIN]\r\nUserId=bob\r\n"
                                                    "[MAINFORM]\r\nTop=1500\r\nLeft=3000\r\nWidth=9000\r\nHeight=7500\r\n"));
    const auto value = [&](const char *key) {
        const QByteArray text = testsupport::readFile(file);
        const QByteArray tag = QByteArray("\n") + key + "=";
        const qsizetype at = text.indexOf(tag);
        return at < 0 ? QByteArray() : text.mid(at + tag.size()).split('\r').first().split('\n').first();
    };
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        Main(QStringLiteral("geometry.inf"));
        ASSERT_TRUE(desktop::WaitExposed(&mdiMain::instance()));
        ASSERT_TRUE(desktop::WaitFramed(&mdiMain::instance()));
        if (cycle == 1)
            desktop::Screenshot(QStringLiteral("geometry-from-session"));
        SaveSettings();
        EXPECT_EQ(value("Top"), "1500");
        EXPECT_EQ(value("Left"), "3000");
        EXPECT_EQ(value("Width"), "9000");
        EXPECT_EQ(value("Height"), "7500");
        frmTelnet::unloadNow();
        mdiMain::unload();
        ResetGlobals();
    }
}
