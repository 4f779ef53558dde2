// The prompt windows against the host simulator: the host writes its prompts together with the
// text around them, the user answers in the windows, and the simulator's transcript is what the
// host received.

#include "DocumentWindows.h"
#include "HostRequests.h"
#include "HostSim.h"
#include "HostStates.h"
#include "ImageView.h"
#include "MenuGlobals.h"
#include "ProgramDirectory.h"
#include "PromptWindows.h"
#include "SessionStart.h"
#include "TelnetControl.h"
#include "TestSupport.h"
#include "UiServices.h"
#include "VT.h"
#include "frmHelpText.h"
#include "frmImage.h"
#include "frmList.h"
#include "frmLocate.h"
#include "frmPassword.h"
#include "frmTelnet.h"
#include "mdiMain.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using testsupport::HostSim;
using testsupport::waitUntil;

namespace {

// Time limit in milliseconds for each wait in these tests.
constexpr int kStepMs = 10000;

// The entry window's side of a list answer, recorded.
class EntryFake : public HostWindows
{
public:
    // Field numbers passed to FocusEntryField, in call order; the tests check them once a list
    // answer has been handed to the entry window.
    QList<int> focused;
    void FocusEntryField(int field) override { focused << field; }
};

// Runs act on the first visible top-level window of type W once it is up (a modal window runs
// its own event loop, so the test acts from a timer).
template <class W> void whenShown(std::function<void(W *)> act)
{
    // Parented to qApp so the timer outlives the test body's stack; it polls every 20 ms until a
    // matching window is visible.
    auto *timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // Hidden windows of type W are skipped, so act runs only on a window the user could
            // see.
            if (auto *window = qobject_cast<W *>(w); window && window->isVisible()) {
                timer->stop();
                // deleteLater rather than delete: this lambda belongs to the timer's connection
                // and is still running, and act may itself block in a modal loop.
                timer->deleteLater();
                act(window);
                return;
            }
        }
    });
    timer->start();
}

class PromptsAgainstHostSim : public ::testing::Test
{
protected:
    // Message boxes go to the scripted ui so they are recorded in ui.boxes and answered from
    // ui.boxAnswers. List answers reach the EntryFake through documentWindows().EntryWindow.
    void SetUp() override
    {
        ResetGlobals();
        services::setUi(&ui);
        SetProgramEnd([] {});
        InstallPromptWindows();
        documentWindows().EntryWindow = &entry;
    }
    // Unloading a help window may ask a question, so No is queued before Unload. The
    // document-window hooks are then cleared and the globals reset last.
    void TearDown() override
    {
        if (frmHelpText::loaded()) {
            ui.boxAnswers = {services::MsgResult::No};
            frmHelpText::Unload();
        }
        documentWindows().EntryWindow = nullptr;
        documentWindows().PromptWindows = nullptr;
        documentWindows().UnloadHelpText = nullptr;
        mdiMain::unload();
        SetProgramEnd({});
        services::setUi(nullptr);
        ResetGlobals();
    }

    // The simulator (playing scenario when given) on a data folder of the source tree and the
    // client logged on as user.
    void start(const QByteArray &scenario = {}, const char *data = "tests/integration/prompts/data",
               const QByteArray &user = "alice", const QByteArray &password = "secret")
    {
        // simOptions is appended before any script, so a test must set it before calling start().
        QStringList args{QStringLiteral("--data"), QDir(testsupport::sourceDir()).filePath(QString::fromLatin1(data))};
        args << simOptions;
        if (!scenario.isEmpty()) {
            // The scenario file lives in the test's temporary folder and is passed to the
            // simulator with --script.
            const QString script = work.filePath(QStringLiteral("scenario.txt"));
            ASSERT_TRUE(testsupport::writeFile(script, scenario));
            args << QStringLiteral("--script") << script;
        }
        sim = std::make_unique<HostSim>(args);
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
        QDir().mkpath(ProgramDirectory());
        const QString path = ProgramDirectory() + QStringLiteral("/prompts.inf");
        // Magic=127 matches the \x7f frame byte used in the scenario messages below; the login
        // section supplies the prompts and credentials that the client answers.
        const QByteArray session = "[TELNET]\r\nHostName=127.0.0.1\r\nPort=" + QByteArray::number(sim->port()) +
                                   "\r\nMagic=127\r\nQuickExit=0\r\n"
                                   "[LOGIN]\r\nLoginString=login:\r\nPwdString=Password:\r\nUserId=" + user + "\r\nPwd=" + password + "\r\n";
        ASSERT_TRUE(testsupport::writePrivateFile(path, session));
        Main(QStringLiteral("prompts.inf"));
        ASSERT_TRUE(frmTelnet::isLoaded());
        // A failed ASSERT here returns only from start(); the test goes on unless the call is
        // wrapped, as in the drop test.
        ASSERT_TRUE(sim->waitForTranscript(QStringLiteral("S1 login %1 accepted").arg(QString::fromLatin1(user)), kStepMs)) << sim->transcript().toStdString();
        // An empty gRequestState means no host request is still pending before the test acts.
        ASSERT_TRUE(waitUntil([] { return gRequestState.isEmpty(); }, kStepMs));
        // Without a scenario the host's own prompt, a screen ending in ':', shows that the log-on
        // is complete; with a scenario the host sends the script's text instead.
        if (scenario.isEmpty()) {
            ASSERT_TRUE(waitUntil([] { return screen().trimmed().endsWith(QLatin1Char(':')); }, kStepMs)) << screen().toStdString();
        }
    }

    ::testing::AssertionResult scenarioPassed() const
    {
        // The simulator writes this line only once every step of the script has matched; on
        // failure the transcript is attached to the message.
        if (sim->waitForTranscript(QStringLiteral("scenario.txt passed"), kStepMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << sim->transcript().toStdString();
    }

    static QString screen()
    {
        // Returns empty text when no terminal window is loaded, so waits on screen() keep polling
        // rather than failing.
        if (!frmTelnet::isLoaded())
            return QString();
        VT *vt = frmTelnet::instance().VT2201;
        vt->flushInput();
        return vt->GetText();
    }

    // Selects the row and confirms with OK, as a user would.
    static void pick(frmList *w, int row)
    {
        w->lstItems->setCurrentRow(row);
        w->cmdOK->click();
    }

    QTemporaryDir work;
    QStringList simOptions; // more options of the simulator, given before start()
    std::unique_ptr<HostSim> sim;
    services::ScriptedUi ui;
    EntryFake entry;
};

TEST_F(PromptsAgainstHostSim, ListAnswerTypedIntoTheTerminal)
{
    // Armed before the log-on: the host sends the prompt right after it, and the modal list may
    // already be up while start() still waits.
    QString caption;
    whenShown<frmList>([&](frmList *w) {
        caption = w->windowTitle();
        pick(w, 1);
    });
    // The host sends text followed by a framed list prompt. Picking row 1 must make the client
    // type "5678" back, which the script's expect line checks.
    start("send \"Pick a customer:\\r\\n\" \"\\x7f~LISTBOX~{FS}Customers{FS}0,0,0,0{FS}  1234  Smith{FS}5678  Jones\\x7f\"\n"
          "expect line \"5678\"\n"
          "send \"\\r\\nChosen.\\r\\n\"\n");
    EXPECT_TRUE(scenarioPassed());
    EXPECT_EQ(caption, "Customers");
    EXPECT_TRUE(waitUntil([] { return screen().contains(QStringLiteral("Chosen.")); }, kStepMs)) << screen().toStdString();
    EXPECT_TRUE(screen().contains(QStringLiteral("Pick a customer:")));
    // With no entry screen open, the answer goes only to the terminal.
    EXPECT_TRUE(gListAnswer.isEmpty()) << "no entry screen: nothing is handed on";
}

TEST_F(PromptsAgainstHostSim, ListAnswerLandsInTheCurrentEntryField)
{
    start();
    // An open entry screen with field 5 current sends the list answer to the entry window as well;
    // row 2 of TERMS in the data folder gives COD.
    gEntryScreenOpen = true;
    gCurrentField = 5;
    whenShown<frmList>([](frmList *w) { pick(w, 2); });
    ASSERT_TRUE(RequestList(QStringLiteral("TERMS")));
    ASSERT_TRUE(waitUntil([this] { return !entry.focused.isEmpty(); }, kStepMs));
    EXPECT_EQ(gListAnswer, "COD");
    EXPECT_EQ(gRequestState, hoststate::ReturnAns);
    EXPECT_EQ(entry.focused, QList<int>{5});
    EXPECT_TRUE(sim->waitForTranscript(QStringLiteral("S1 < data COD<13>"), kStepMs)) << sim->transcript().toStdString();
}

TEST_F(PromptsAgainstHostSim, PasswordPromptAnsweredAndNeverShown)
{
    QString program; // armed before the log-on, as above
    whenShown<frmPassword>([&](frmPassword *w) {
        program = w->lblPgm->text();
        w->txtPwd->setText(QStringLiteral("hunter2"));
        w->cmdOK->click();
    });
    // The script expects the real password, but the transcript logs it masked: seven asterisks for
    // the seven characters of "hunter2".
    start("send \"Payroll\\r\\n\" \"\\x7f~GETPASSWORD~{FS}PAYROLL\\x7f\"\n"
          "expect line \"hunter2\"\n"
          "send \"\\r\\nAccepted.\\r\\n\"\n");
    EXPECT_TRUE(scenarioPassed());
    EXPECT_EQ(program, "PAYROLL");
    EXPECT_TRUE(sim->transcript().contains(QStringLiteral("S1 < data *******<13>"))) << sim->transcript().toStdString();
    EXPECT_FALSE(sim->transcript().contains(QStringLiteral("< data hunter2")));
    EXPECT_TRUE(waitUntil([] { return screen().contains(QStringLiteral("Accepted.")); }, kStepMs));
}

TEST_F(PromptsAgainstHostSim, LocatorSearchWithMoreThanEightKeys)
{
    start();
    gEntryScreenOpen = true;
    gCurrentField = 3;
    whenShown<frmLocate>([](frmLocate *w) {
        w->txtLocWord->setText(QStringLiteral("jones"));
        // OK finds more keys than the list shows at once, so the limiter "j1" narrows them before
        // Continue.
        w->cmdOK->click(); // waits for the two reads
        w->txtLimiter->setText(QStringLiteral("j1"));
        w->cmdContinue->click();
    });
    QStringList offered;
    whenShown<frmList>([&](frmList *w) {
        for (int i = 0; i < w->lstItems->count(); ++i)
            offered << w->lstItems->item(i)->text();
        pick(w, 1);
    });
    ASSERT_TRUE(frmLocate::Locate(QStringLiteral("CUSTNAME")));
    // The word and the limiter are kept upper-cased: "jones" becomes JONES and "j1" becomes J1.
    EXPECT_EQ(gLocatorWord, "JONES");
    EXPECT_EQ(gLocatorLimiter, "J1");
    ASSERT_TRUE(waitUntil([this] { return !entry.focused.isEmpty(); }, kStepMs));
    // The limiter leaves two keys, and row 1 picks J10, which reaches the current entry field and
    // the host.
    EXPECT_EQ(offered, QStringList({"J1", "J10"}));
    EXPECT_EQ(gListAnswer, "J10");
    EXPECT_TRUE(sim->waitForTranscript(QStringLiteral("S1 < data J10<13>"), kStepMs)) << sim->transcript().toStdString();
}

TEST_F(PromptsAgainstHostSim, LocatorSaysTheConnectionIsLostWhenTheHostDropsIt)
{
    // --drop-on READ makes the simulator close the connection when a READ request arrives, so the
    // locator's first read fails.
    simOptions = QStringList{QStringLiteral("--drop-on"), QStringLiteral("READ")};
    ASSERT_NO_FATAL_FAILURE(start());
    QString found;
    bool stayed = false;
    whenShown<frmLocate>([&](frmLocate *w) {
        w->txtLocWord->setText(QStringLiteral("jones"));
        w->cmdOK->click(); // the host closes the connection instead of answering
        found = w->lblFound->text();
        // The locator stays open to show its message until Exit is clicked. Locate then returns
        // false and keeps no word.
        stayed = w->isVisible();
        w->cmdExit->click();
    });
    EXPECT_FALSE(frmLocate::Locate(QStringLiteral("CUSTNAME")));
    EXPECT_EQ(found.toStdString(), "The connection to the host closed before the host answered.");
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(gLocatorWord.isEmpty());
    EXPECT_TRUE(sim->transcript().contains(QStringLiteral("dropped on request READ")))
        << sim->transcript().toStdString();
}

TEST_F(PromptsAgainstHostSim, HelpTextEditedAndStored)
{
    start();
    ASSERT_TRUE(RequestHelp(QStringLiteral("CUSTNO"), QStringLiteral("AR.CUST")));
    ASSERT_TRUE(waitUntil([] { return frmHelpText::loaded() != nullptr; }, kStepMs));
    frmHelpText *w = frmHelpText::loaded();
    // Stored lines come back joined with newlines; Save stores the edited text and closes the
    // window without any message box.
    EXPECT_EQ(w->txtHelp->toPlainText(), "Line one\nLine two");
    w->txtHelp->setPlainText(QStringLiteral("Line one\nLine 2"));
    w->cmdSave->click();
    EXPECT_EQ(frmHelpText::loaded(), nullptr);
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(ReadRecord(QStringLiteral("HELP"), QStringLiteral("CUSTNO")));
    // Reading the record back checks the store: in section 10 of the record, split on 254, the two
    // lines are joined by 253.
    EXPECT_EQ(gReadResult.section(QChar(254), 10, 10), QStringLiteral("Line one") + QChar(253) + QStringLiteral("Line 2"));
}

TEST_F(PromptsAgainstHostSim, ImageShown)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = work.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(image.save(path));
    // The image path travels inside the framed SHOWIMAGE message, followed by four empty fields.
    start("send \"Showing\\r\\n\" \"\\x7f~SHOWIMAGE~{FS}" + path.toLatin1() + "{FS}{FS}{FS}{FS}\\x7f\" \"Done.\\r\\n\"\n");
    ASSERT_TRUE(waitUntil([] { return frmImage::loaded() != nullptr; }, kStepMs));
    // The shown size equals the saved image's 64 by 48.
    EXPECT_EQ(frmImage::loaded()->ledPicture->ShownSize(), QSize(64, 48));
    EXPECT_EQ(frmImage::loaded()->windowTitle(), "Image Display - " + path);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(scenarioPassed());
}

TEST_F(PromptsAgainstHostSim, DemoProgramAsksThroughTheListAndThePassword)
{
    // The demo data with user demo; both windows are armed before the demo program is started from
    // the terminal.
    start({}, "demo/data", "demo", "demo");
    whenShown<frmList>([](frmList *w) { pick(w, 1); });
    whenShown<frmPassword>([](frmPassword *w) {
        w->txtPwd->setText(QStringLiteral("pay"));
        w->cmdOK->click();
    });
    frmTelnet::instance().TELNET1->Send(QStringLiteral("DEMO.PROMPTS\r"), false, 0);
    EXPECT_TRUE(waitUntil([] { return screen().contains(QStringLiteral("Thank you.")); }, kStepMs)) << screen().toStdString();
    const QString t = sim->transcript();
    EXPECT_TRUE(t.contains(QStringLiteral("S1 < data NET60<13>"))) << t.toStdString();
    // Row 1 of the list sends NET60, and the password "pay" is logged as three asterisks.
    EXPECT_TRUE(t.contains(QStringLiteral("S1 < data ***<13>"))) << t.toStdString();
}

} // namespace
