// The terminal window over a fake connection: option answers, connection events, real key events
// on the emulator, the clipboard rules, command strings, the menus and the set-up of the emulator.

#include "CommandStrings.h"
#include "HostChannel.h"
#include "HostStates.h"
#include "Printing.h"
#include "TestSupport.h"
#include "TerminalFixture.h"
#include "VT.h"

#include <QApplication>
#include <QLabel>
#include <QClipboard>
#include <QFrame>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

const QString CR = QString(QChar(13));
const QString ESC = QString(QChar(27));

// Fixture for the terminal window tests, adding access to the emulator inside the single terminal
// window and a read of its whole screen; vt() only has something to return after openTerminal or
// openConnected has created that window.
class TerminalWindow : public TerminalFixture
{
protected:
    VT *vt() const { return frmTelnet::instance().VT2201; }
    QString screen() const
    {
        // Text handed to the emulator may not yet be on its screen; flushing first makes GetText
        // include the latest host output, so a comparison made right after a send does not miss
        // it.
        vt()->flushInput();
        return vt()->GetText();
    }
};

TEST_F(TerminalWindow, AnswersOptionCommandsThroughTheConnection)
{
    openTerminal();
    // Each row is one command and option arriving from the connection, with the command and option
    // of every answer the window must send back, in order; an empty list means the window answers
    // nothing.
    const struct
    {
        int command, option;
        std::vector<std::pair<int, int>> answers; // command, option of each SendCmd
    } rows[] = {
        {253, 24, {{251, 24}}},
        {253, 31, {{251, 31}, {250, 31}}},
        {251, 1, {{253, 1}}},
        {251, 3, {{253, 3}}},
        {251, 5, {{254, 5}}},
        {253, 1, {{252, 1}}},
        {250, 24, {{250, 24}}},
        {249, 0, {}},
    };
    for (const auto &r : rows) {
        // Cleared per row so that each row is checked against only the answers its own command
        // produced.
        wire.cmds.clear();
        // Emitting the connection's signal directly stands for a command arriving from the host,
        // without any real network traffic.
        emit telnet->OnCmd(r.command, r.option, QString());
        std::vector<std::pair<int, int>> got;
        for (const auto &c : wire.cmds)
            got.emplace_back(c.command, c.option);
        EXPECT_EQ(got, r.answers) << r.command << " " << r.option;
    }
    wire.cmds.clear();
    // A sub-option whose text is the single character 1 must be answered with exactly one command,
    // whose sub-option text is the four characters checked below.
    emit telnet->OnCmd(250, 31, QString(QChar(1)));
    ASSERT_EQ(wire.cmds.size(), 1u);
    EXPECT_EQ(wire.cmds[0].subOption, QString(QChar(0)) + QChar(80) + QChar(0) + QChar(32));
}

// Connecting without a session user leaves the request state as it was and only turns the
// emulator's cursor on; with a user, connecting moves the state to Login.
TEST_F(TerminalWindow, ConnectStartsTheLogOnOnlyWithAUser)
{
    gRequestState = QStringLiteral("RunOption");
    openConnected();
    EXPECT_EQ(gRequestState, "RunOption");
    EXPECT_TRUE(vt()->Cursor());

    // TearDown and SetUp in turn give a fresh, unconnected window, so the second connect is not
    // affected by the first one.
    TearDown();
    SetUp();
    gSessionUser = QStringLiteral("bob");
    openConnected();
    EXPECT_EQ(gRequestState, hoststate::Login);
}

TEST_F(TerminalWindow, HostTextReachesTheEmulatorAndHostRequestsGoOut)
{
    openConnected();
    telnet->hostSends(QStringLiteral("hello from the host"));
    settle();
    EXPECT_TRUE(screen().contains(QStringLiteral("hello from the host")));
    // Host requests go through whichever channel is active; this check makes sure the send below
    // reaches this window's connection and not another channel.
    ASSERT_EQ(HostChannel::Active(), &frmTelnet::instance().Channel());
    HostChannel::Active()->SendToHost(QStringLiteral("REQ"));
    EXPECT_THAT(wire.sent, ElementsAre("REQ"));
}

TEST_F(TerminalWindow, AFailedConnectIsToldAndLeavesTheWindowUnconnected)
{
    // The message always names the host; with an empty automatic address it never shows an
    // address, and with an address set the first host name here still omits it while the second
    // adds it in parentheses.
    const struct {
        const char *hostName;
        const char *autoIp;
        const char *told;
    } rows[] = {
        {"pick1", "", "Cannot connect to pick1: Connection refused"},
        {"pick1", "10.1.2.3", "Cannot connect to pick1: Connection refused"},
        {"Quorvin", "", "Cannot connect to Quorvin: Connection refused"},
        // The alias and the address that was tried, so that a wrong address can be seen.
        {"Quorvin", "10.1.2.3", "Cannot connect to Quorvin (10.1.2.3): Connection refused"},
    };
    openTerminal();
    for (const auto &r : rows) {
        SCOPED_TRACE(r.hostName + std::string(" ") + r.autoIp);
        gHostName = QString::fromLatin1(r.hostName);
        gAutoIP = QString::fromLatin1(r.autoIp);
        // Cleared per row so that each error is expected to raise exactly one message box of its
        // own.
        ui.boxes.clear();
        emit telnet->OnError(QStringLiteral("Connection refused"));
        settle();
        EXPECT_THAT(ui.boxTexts(), ElementsAre(r.told));
    }
    // After every failure the window stays loaded, the remote-system connect item stays usable for
    // another try, and the command button bar stays hidden.
    ASSERT_TRUE(frmTelnet::isLoaded());
    EXPECT_TRUE(frmTelnet::instance().mnuCRemoteSystem->isEnabled());
    EXPECT_FALSE(mdiMain::instance().pnlButtons->isVisible());
}

TEST_F(TerminalWindow, AClosedConnectionResetsTheSessionAndEndsWaits)
{
    gQuickExit = 0;
    // This character marks both the start and the end of a framed message from the host, as the
    // sends in this and the following tests show.
    gMagic = QString(QChar(127));
    openConnected();
    HostChannel &channel = frmTelnet::instance().Channel();
    // Only the opening marker and part of a message arrive, so the stream is left inside an open
    // frame when the connection closes.
    telnet->hostSends(QString(QChar(127)) + QStringLiteral("~MSGBOX~ half a frame"));
    settle();
    ASSERT_TRUE(channel.Stream().FrameOpen());

    gRequestState = hoststate::ReadRecord;
    // The close is queued with a zero timer so that it arrives while WaitForReply below is already
    // running its loop; closing directly would end the connection before the wait had begun.
    QTimer::singleShot(0, [this] { telnet->hostCloses(); });
    // The close must end the wait with false even though the request state is still ReadRecord,
    // and it must discard the half-received frame.
    const bool answered = channel.WaitForReply([] { return gRequestState == hoststate::ReadRecord; });
    EXPECT_FALSE(answered);
    EXPECT_FALSE(channel.Stream().FrameOpen());
    // Processing the queued events lets the window finish unloading, after which no channel is
    // active.
    settle();
    EXPECT_FALSE(frmTelnet::isLoaded());
    EXPECT_EQ(HostChannel::Active(), nullptr);

    // The log-on and capture states end with the connection; a request state is the requester's.
    for (const QString &state : {hoststate::Login, hoststate::Password, hoststate::SendKeys, hoststate::Capture}) {
        // A fresh fixture for each state, so every close starts from a newly connected window.
        TearDown();
        SetUp();
        gQuickExit = 0;
        openConnected();
        gRequestState = state;
        // The state must already be empty right after the close, before any queued event is
        // processed.
        telnet->hostCloses();
        EXPECT_TRUE(gRequestState.isEmpty()) << state.toStdString();
        // Lets the unload finish before the next TearDown.
        settle();
    }
}

TEST_F(TerminalWindow, HostPrintingEndsWithItsConnection)
{
    // The PDF printers write into a temporary folder, so the test can count the jobs and read the
    // end of each; the printers are uninstalled at the end, while the folder still exists.
    QTemporaryDir spool;
    services::PdfPrinters pdf{spool.path()};
    services::setPrinters(&pdf);
    gQuickExit = 0;
    gMagic = QString(QChar(127));
    // Two ways the connection can end: from the host side and from the window's own close.
    const struct {
        const char *name;
        std::function<void()> close;
    } rows[] = {
        {"the host closes", [this] { telnet->hostCloses(); }},
        {"the client closes", [] { frmTelnet::instance().CloseConnection(); }},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        pdf.files.clear();
        openConnected();
        // A framed print-start command switches host printing on, and the line after it is the
        // text of the print job.
        telnet->hostSends(QString(QChar(127)) + QStringLiteral("~STARTPRINT~") + QChar(127) +
                          QStringLiteral("INVOICE 77\r\n"));
        settle();
        ASSERT_TRUE(gHostPrinting);
        r.close();
        settle();
        // The job is complete (the PDF has its end) and printing is off for the next session.
        EXPECT_FALSE(gHostPrinting);
        // Closing must finish the job as exactly one file, not leave it open or drop it.
        ASSERT_EQ(pdf.files.size(), 1);
        EXPECT_TRUE(testsupport::readFile(pdf.files[0]).trimmed().endsWith("%%EOF"));
        // Unloaded at once so that openConnected below builds a new window for the next session.
        frmTelnet::unloadNow();
        settle();
        openConnected();
        // Text from the next session must reach the screen and must not start a second print file.
        telnet->hostSends(QStringLiteral("NEXT SESSION"));
        settle();
        frmTelnet::instance().VT2201->flushInput();
        EXPECT_TRUE(frmTelnet::instance().VT2201->GetText().contains(QStringLiteral("NEXT SESSION")));
        EXPECT_EQ(pdf.files.size(), 1);
        frmTelnet::unloadNow();
        settle();
    }
    // Removes the printer service that points at pdf, which goes out of scope when this test ends.
    services::setPrinters(nullptr);
}

TEST_F(TerminalWindow, AMessageEndingInTheLastChunksBeforeTheHostClosesIsStillHandled)
{
    gQuickExit = 0;
    gMagic = QString(QChar(127));
    openConnected();
    // The frame opens in one chunk; its end arrives in the same batch as the close.
    telnet->hostSends(QString(QChar(127)) + QStringLiteral("~MSGBOX~") + gFS + gFS + QStringLiteral("Last"));
    settle();
    // The frame is still open when the rest of the message and the close arrive together, with no
    // event processing in between, so the window has to finish the message before it acts on the
    // close.
    ASSERT_TRUE(frmTelnet::instance().Channel().Stream().FrameOpen());
    telnet->hostSends(QStringLiteral(" words") + QChar(127));
    telnet->hostCloses();
    settle();
    // The two field separators sent before it leave just the joined text "Last words" as the box's
    // text.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Last words"));
    EXPECT_FALSE(frmTelnet::isLoaded());
}

// ---- keys through real Qt key events on the emulator ---------------------------------------

struct KeyRow
{
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    // 0 for the numeric keypad and 1 for the application keypad, as the row names use it.
    int keyPad;
    // 1 turns local echo on.
    int localEcho;
    QStringList sent; // one entry per send
    bool echoed;      // the sent text also shows on the screen
};

TEST_F(TerminalWindow, KeysTypedOnTheEmulator)
{
    // Qt sets the keypad modifier on keys from the numeric keypad, so kp marks the keypad form of
    // a key.
    const Qt::KeyboardModifiers none = Qt::NoModifier, kp = Qt::KeypadModifier;
    // F5 has both plain and shifted command strings; Shift, Ctrl and Alt all send the shifted one,
    // whatever the keypad and echo settings, each character as its own send. F6 has no command
    // string and F13 one that is never used, so both send the emulator's escape sequences. The
    // keypad rows show that application mode changes only 7 and Enter among the keys tried here.
    const KeyRow rows[] = {
        {"F5 with a command", Qt::Key_F5, none, 0, 0, {"L", "I", "S", "T", CR}, false},
        {"Shift+F5", Qt::Key_F5, Qt::ShiftModifier, 0, 0, {"S", "H"}, false},
        {"Ctrl+F5", Qt::Key_F5, Qt::ControlModifier, 1, 0, {"S", "H"}, false},
        {"Alt+F5", Qt::Key_F5, Qt::AltModifier, 0, 1, {"S", "H"}, false},
        {"F6 without a command goes to the emulator", Qt::Key_F6, none, 0, 0, {ESC + "[17~"}, false},
        {"F13 never runs a command", Qt::Key_F13, none, 0, 0, {ESC + "[25~"}, false},
        {"keypad 7, numeric: sent directly, never echoed", Qt::Key_7, kp, 0, 1, {"7"}, false},
        {"main 7 with local echo", Qt::Key_7, none, 0, 1, {"7"}, true},
        {"main 7 without local echo", Qt::Key_7, none, 0, 0, {"7"}, false},
        {"keypad 7, application", Qt::Key_7, kp, 1, 0, {ESC + "Ow"}, false},
        {"keypad *, application", Qt::Key_Asterisk, kp, 1, 0, {"*"}, false},
        {"keypad -, numeric", Qt::Key_Minus, kp, 0, 0, {"-"}, false},
        {"keypad +, application", Qt::Key_Plus, kp, 1, 0, {"+"}, false},
        {"keypad ., numeric", Qt::Key_Period, kp, 0, 0, {"."}, false},
        {"keypad Enter, numeric", Qt::Key_Enter, kp, 0, 0, {CR}, false},
        {"keypad Enter, application", Qt::Key_Enter, kp, 1, 0, {ESC + "OM"}, false},
        {"main Enter", Qt::Key_Return, none, 1, 0, {CR}, false},
        {"keypad / with Shift is the main /", Qt::Key_Slash, kp | Qt::ShiftModifier, 0, 0, {"/"}, false},
        {"Num Lock", Qt::Key_NumLock, kp, 0, 0, {}, false},
        {"letter", Qt::Key_A, none, 0, 0, {"a"}, false},
        {"Ctrl+C without a selection", Qt::Key_C, Qt::ControlModifier, 0, 0, {}, false},
    };
    for (const KeyRow &r : rows) {
        SCOPED_TRACE(r.name);
        // Settings are reset per row so one row's keypad, echo and command strings never carry
        // into the next; the command strings are then set again.
        ResetGlobals();
        InitDelimiters();
        gFKey[5] = QStringLiteral("LIST^[13]");
        gShiftFKey[5] = QStringLiteral("SH");
        gFKey[13] = QStringLiteral("NEVER");
        // A fixed terminal type and row count, so every row opens the same emulator layout.
        gTermType = QStringLiteral("4");
        gRows = 24;
        gKeyPad = r.keyPad;
        gLocalEcho = r.localEcho;
        openConnected();
        // Discards the traffic of connecting, so only the sends caused by the key press are
        // compared.
        wire = Wire();
        // The screen before and after the key shows whether the sent text was also echoed locally.
        const QString before = screen();
        QTest::keyClick(vt(), Qt::Key(r.key), r.modifiers);
        EXPECT_EQ(wire.sent, r.sent);
        const QString after = screen();
        if (r.echoed)
            EXPECT_NE(after, before);
        else
            EXPECT_EQ(after, before);
        // Unloaded so the next row's openConnected builds a new window with that row's keypad and
        // echo settings.
        frmTelnet::unloadNow();
    }
}

TEST_F(TerminalWindow, NothingTypedGoesOutWhileNotConnected)
{
    gFKey[5] = QStringLiteral("X");
    openTerminal();
    // While unconnected, neither a typed letter nor a Ctrl+V paste produces a send.
    QTest::keyClick(vt(), Qt::Key_A);
    QTest::keyClick(vt(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(wire.sent.isEmpty());
    // Served before the emulator: handed to the connection, which drops it.
    QTest::keyClick(vt(), Qt::Key_F5);
    EXPECT_THAT(wire.dropped, ElementsAre("X"));
}

// ---- clipboard --------------------------------------------------------------------------------

TEST_F(TerminalWindow, CtrlVPastesTheClipboardInOneSend)
{
    openConnected();
    // Line breaks and characters up to 255 must go out unchanged, in a single send rather than one
    // per character.
    const QString text = QStringLiteral("line 1\r\nline 2 ") + QChar(0xE9) + QChar(255);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(vt(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_THAT(wire.sent, ElementsAre(text));

    // The Edit menu does the same when chosen.
    wire = Wire();
    // The Edit menu's Paste must give the same single send as the key.
    frmTelnet::instance().mnuEPaste->trigger();
    EXPECT_THAT(wire.sent, ElementsAre(text));
}

TEST_F(TerminalWindow, APasteTheHostCannotTakeIsRefused)
{
    openConnected();
    // The euro sign lies above 255, and its presence makes the whole paste refused: nothing is
    // sent, and a message mentions the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("price 5 ") + QChar(0x20AC));
    QTest::keyClick(vt(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(wire.sent.isEmpty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("clipboard")));
}

TEST_F(TerminalWindow, CtrlCCopiesTheSelectionOfTheLastClick)
{
    openConnected();
    // Without any selection, Ctrl+C must leave the clipboard as it was.
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    QTest::keyClick(vt(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");

    // Counting from 1, 13 characters cover "abc   \r\ndef  " (3 letters, 3 blanks, CR LF, 3
    // letters, 2 blanks). The copy drops the trailing blanks of each line and ends the last line
    // with CR LF, which gives "abc\r\ndef\r\n".
    gScreenText = QStringLiteral("abc   \r\ndef  \r\nxyz");
    gSelStart = 1;
    gSelLength = 13;
    QTest::keyClick(vt(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "abc\r\ndef\r\n");
    EXPECT_TRUE(wire.sent.isEmpty()); // character 3 never goes out from the keyboard
}

TEST_F(TerminalWindow, ClickSnapshotAndEditCopy)
{
    openConnected();
    // Flushed so that the drag below selects text that is already on the screen.
    vt()->Display(QStringLiteral("abc   \r\ndef"));
    vt()->flushInput();
    const QSize cell = vt()->cellSize();
    const QPoint from(cell.width() / 2, cell.height() / 2);
    // Points in the middle of cells, from the first cell of the first row to the sixth cell of the
    // second, so the positions never fall on a cell boundary.
    const QPoint to(cell.width() * 5 + cell.width() / 2, cell.height() + cell.height() / 2);
    QTest::mousePress(vt(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(vt(), to);
    QTest::mouseRelease(vt(), Qt::LeftButton, Qt::NoModifier, to);
    // Releasing the mouse stores the emulator's selection and screen text in the globals that
    // Ctrl+C and Edit Copy read.
    EXPECT_EQ(gSelStart, vt()->SelStart());
    EXPECT_EQ(gSelLength, vt()->SelLength());
    EXPECT_GT(gSelLength, 0);
    EXPECT_EQ(gScreenText, vt()->GetText());

    // Trailing blanks are dropped just as they are for the Ctrl+C case above.
    frmTelnet::instance().mnuECopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "abc\r\ndef\r\n");
}

// ---- command strings --------------------------------------------------------------------------

TEST_F(TerminalWindow, RunCommandKeystrokesAndLocalPrograms)
{
    openConnected();
    // Each row is a command string with the sends it must make and the programs it must start, as
    // command line and window style. Only the upper-case DOS marker starts a program; the
    // lower-case one is sent as plain characters. The program text begins after leading blanks and
    // ends at the first comma, and the style comes from the text after that comma up to the next
    // one. Styles 0, 3 and 6 are kept as given, while 5, a leading zero or a leading blank all
    // fall back to 1.
    const struct
    {
        const char *command;
        QStringList sent;
        std::vector<std::pair<QString, int>> started;
    } rows[] = {
        {"LIST^[13]", {"L", "I", "S", "T", CR}, {}},
        {"^[dos]x", {"^", "[", "d", "o", "s", "]", "x"}, {}},
        {"^[255]", {QString(QChar(255))}, {}},
        {"^[DOS]", {}, {}},
        {"^[DOS],3", {}, {}},
        {"^[DOS] notepad,3", {}, {{"notepad", 3}}},
        {"^[DOS]notepad,5", {}, {{"notepad", 1}}},
        {"^[DOS]notepad,03", {}, {{"notepad", 1}}},
        {"^[DOS]notepad, 3", {}, {{"notepad", 1}}},
        {"^[DOS]notepad,6,ignored", {}, {{"notepad", 6}}},
        {"^[DOS]notepad,0", {}, {{"notepad", 0}}},
        {"^[DOS]  report /tmp/a.txt b", {}, {{"report /tmp/a.txt b", 1}}},
    };
    for (const auto &r : rows) {
        wire = Wire();
        programs.calls.clear();
        RunCommand(QString::fromLatin1(r.command));
        EXPECT_EQ(wire.sent, r.sent) << r.command;
        std::vector<std::pair<QString, int>> started;
        for (const auto &c : programs.calls)
            started.emplace_back(c.commandLine, c.windowStyle);
        EXPECT_EQ(started, r.started) << r.command;
    }
    // None of the rows may raise a message.
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TerminalWindow, AMissingProgramIsNamedWithoutItsBlanks)
{
    openConnected();
    // Each start takes the next queued answer: the first start is reported as not found, and the
    // second fails for another reason.
    programs.answers.push_back({services::StartResult::NotFound, QStringLiteral("no such file")});
    programs.answers.push_back({services::StartResult::Failed, QStringLiteral("permission denied")});
    RunCommand(QStringLiteral("^[DOS]   nosuch arg,2"));
    RunCommand(QStringLiteral("^[DOS]locked"));
    // Only the not-found start raises a message, and it names the program text without its leading
    // blanks and without the style after the comma.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Command string nosuch arg not found!");
    EXPECT_EQ(ui.boxes[0].title, services::programTitle());
    EXPECT_TRUE(wire.sent.isEmpty());
}

TEST_F(TerminalWindow, RunCommandFocusRule)
{
    openConnected();
    mdiMain &main = mdiMain::instance();
    QWidget *elsewhere = main.cmdButton[0];
    // A command sent to the host moves focus to the emulator, except for the SY.DOS row; nothing
    // moves it while an entry screen is open, and neither an empty command nor a program start
    // moves it.
    const struct
    {
        const char *command;
        bool entryScreenOpen;
        bool focusMoves;
    } rows[] = {
        {"X^[13]", false, true},
        {"SY.DOS^[13]", false, false},
        {"X^[13]", true, false},
        {"", false, false},
        {"^[DOS]prog", false, false},
    };
    for (const auto &r : rows) {
        // The focus is put on a bar button first, so that any move to the emulator can be seen.
        elsewhere->setFocus();
        ASSERT_EQ(main.focusWidget(), elsewhere);
        gEntryScreenOpen = r.entryScreenOpen;
        RunCommand(QString::fromLatin1(r.command));
        EXPECT_EQ(main.focusWidget() == vt(), r.focusMoves) << r.command << " " << r.entryScreenOpen;
    }
}

TEST_F(TerminalWindow, BarButtonsRunTheirCommands)
{
    gButtonCommand[2] = QStringLiteral("WHO^[13]");
    openConnected();
    mdiMain &main = mdiMain::instance();
    // The button's stored command runs like any command string, with one send per character.
    main.cmdButton[2]->click();
    EXPECT_THAT(wire.sent, ElementsAre("W", "H", "O", CR));
    wire = Wire();
    // A button with no command sends nothing.
    main.cmdButton[3]->click();
    EXPECT_TRUE(wire.sent.isEmpty());
    // Running a command must not change the command stored for the button.
    EXPECT_EQ(gButtonCommand[2], "WHO^[13]");
}

// ---- menus ------------------------------------------------------------------------------------

TEST_F(TerminalWindow, MenusOfTheTerminalTakeTheMainWindowsBar)
{
    mdiMain &main = mdiMain::instance();
    // Returns the titles of the main window's menu bar, in order.
    auto titles = [&] {
        QStringList t;
        for (QAction *a : main.menuBar()->actions())
            t << a->text();
        return t;
    };
    // Without a terminal the main window shows its own two menus; opening the terminal replaces
    // them with the terminal's five, and closing it brings them back.
    EXPECT_THAT(titles(), ElementsAre("&Start", "&Exit"));
    openTerminal();
    EXPECT_THAT(titles(), ElementsAre("&Session", "&Edit", "&Options", "&Bookmarks", "&Help"));

    // Lists a menu's items, with each separator written as "-".
    auto items = [](QMenu *m) {
        QStringList t;
        for (QAction *a : m->actions())
            t << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return t;
    };
    frmTelnet &t = frmTelnet::instance();
    EXPECT_THAT(items(t.mnuConnect), ElementsAre("&Connect...", "-", "&Open Session", "&Save Settings",
                                                 "S&ave Settings As...", "-", "E&xit"));
    EXPECT_THAT(items(t.mnuEdit), ElementsAre("&Copy", "&Paste"));
    // The shortcuts sit on the menu items, so Ctrl+C and Ctrl+V work as Copy and Paste through
    // these actions.
    EXPECT_EQ(t.mnuECopy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(t.mnuEPaste->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    EXPECT_THAT(items(t.mnuOptions),
                ElementsAre("&Terminal Settings", "-", "&Print Screen", "Printer &Setup", "&Fax Settings", "-",
                            "&Command Buttons", "-", "&Export Parameters", "&Force Capture OFF"));
    EXPECT_THAT(items(t.mnuHelp), ElementsAre("&About..."));

    frmTelnet::instance().mnuCExit->trigger();
    settle();
    EXPECT_THAT(titles(), ElementsAre("&Start", "&Exit"));
}

TEST_F(TerminalWindow, MenuItemsCallTheInstalledWindows)
{
    QStringList calls;
    // Every window that the menus open is replaced by a recorder, so the test checks which call
    // each item makes without opening any real window.
    DocumentWindowOps &ops = documentWindows();
    ops.ShowTerminalSettings = [&] { calls << "terminal"; };
    ops.ShowCommandButtons = [&] { calls << "buttons"; };
    ops.ShowPrinterSetup = [&] { calls << "printer"; };
    ops.ShowFaxSettings = [&] { calls << "fax"; };
    ops.ShowExportParameters = [&] { calls << "export"; };
    ops.RunBookMark = [&] { calls << "bookmark " + gBookmarkSource; };
    openConnected();
    frmTelnet &t = frmTelnet::instance();
    for (QAction *a : {t.mnuOTerminal, t.mnuOButtons, t.mnuOptPrinter, t.mnuOptFax, t.mnuOptExport, t.mnuBookMarks})
        a->trigger();
    // The Bookmarks item sets the bookmark source to TELNET before it runs the bookmark window.
    EXPECT_THAT(calls, ElementsAre("terminal", "buttons", "printer", "fax", "export", "bookmark TELNET"));
}

TEST_F(TerminalWindow, ForceCaptureOffEndsOnlyACapture)
{
    openConnected();
    frmTelnet &t = frmTelnet::instance();
    gRequestState = hoststate::Capture;
    // Under the capture lock the terminal window, the Bookmarks item and the button bar are all
    // disabled, while Force Capture OFF stays usable.
    t.SetCaptureLock(true);
    EXPECT_FALSE(t.isEnabled());
    EXPECT_FALSE(t.mnuBookMarks->isEnabled());
    EXPECT_FALSE(mdiMain::instance().pnlButtons->isEnabled());
    EXPECT_TRUE(t.mnuOptCapOff->isEnabled());
    // The menus stay usable on the main window's bar, all but what acts on the locked terminal.
    for (QMenu *m : {t.mnuConnect, t.mnuEdit, t.mnuOptions, t.mnuHelp})
        EXPECT_TRUE(m->isEnabled() && m->menuAction()->isEnabled()) << m->objectName().toStdString();
    EXPECT_TRUE(t.mnuCExit->isEnabled());
    // Paste is the only checked item that is disabled, since it would act on the locked terminal.
    EXPECT_FALSE(t.mnuEPaste->isEnabled());

    // With any state other than Capture, Force Capture OFF leaves both the state and the lock as
    // they are.
    gRequestState = hoststate::ReadRecord;
    t.mnuOptCapOff->trigger();
    EXPECT_EQ(gRequestState, hoststate::ReadRecord);
    EXPECT_FALSE(t.isEnabled());

    // Only a capture is ended: the state is cleared and every part that was locked becomes usable
    // again.
    gRequestState = hoststate::Capture;
    t.mnuOptCapOff->trigger();
    EXPECT_TRUE(gRequestState.isEmpty());
    EXPECT_TRUE(t.isEnabled());
    EXPECT_TRUE(t.mnuBookMarks->isEnabled());
    EXPECT_TRUE(mdiMain::instance().pnlButtons->isEnabled());
}

TEST_F(TerminalWindow, AboutBox)
{
    openTerminal();
    QString title;
    QStringList texts;
    // The About box is modal, so the trigger below blocks; this zero timer runs inside the
    // dialog's own loop, reads its labels and clicks OK, which returns control to the test.
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        title = w->windowTitle();
        for (const char *name : {"lblProduct", "lblClient", "lblVersion", "lblMaker"})
            texts << w->findChild<QLabel *>(QLatin1String(name))->text();
        w->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    frmTelnet::instance().mnuHAbout->trigger();
    EXPECT_EQ(title, "About Veltrane GUI");
    EXPECT_THAT(texts, ElementsAre("Veltrane", "GUI Client", "Version 5.1.0", "Quorvin, LLC"));
}

// ---- main window ------------------------------------------------------------------------------

struct CountingMenuLayouts : HostWindows
{
    // Counts the calls to LayoutMenuForm, so a test can tell whether a resize laid out the menu
    // window again.
    int layouts = 0;
    void LayoutMenuForm() override { ++layouts; }
};

// While the menu is not loaded, resizing must not lay it out; once it is loaded, a resize must lay
// it out at least once.
TEST_F(TerminalWindow, ResizeKeepsTheTerminalFillingTheDocumentAreaAboveTheBar)
{
    CountingMenuLayouts menu;
    documentWindows().MenuWindow = &menu;
    openConnected();
    mdiMain &main = mdiMain::instance();
    // The terminal sits in a frame inside the document area, and that frame must fill the area's
    // viewport.
    QWidget *frame = frmTelnet::instance().parentWidget();
    for (const QSize size : {QSize(1200, 850), QSize(700, 500)}) {
        gMenuLoaded = 0;
        menu.layouts = 0;
        main.resize(size);
        settle();
        const QRect area = main.mdiArea->viewport()->rect();
        EXPECT_EQ(frame->geometry(), area);
        EXPECT_EQ(vt()->geometry(), frmTelnet::instance().rect());
        // The bar runs along the bottom edge, below the document area, the full width.
        const QRect bar = main.pnlButtons->geometry();
        EXPECT_EQ(bar.width(), main.centralWidget()->width());
        EXPECT_EQ(bar.bottom(), main.centralWidget()->rect().bottom());
        // The top of the bar, mapped into main-window coordinates, lies at or below the bottom of
        // the document area.
        EXPECT_GE(main.pnlButtons->mapTo(&main, QPoint(0, 0)).y(),
                  main.mdiArea->mapTo(&main, QPoint(0, main.mdiArea->height())).y());
        // Two rows of eight inside the bar, left to right.
        for (int i = 0; i < 16; ++i) {
            const QRect b = main.cmdButton[i]->geometry();
            EXPECT_TRUE(main.pnlButtons->rect().contains(b)) << i;
            // Every button after the first one in its row lies to the right of the button before
            // it.
            if (i % 8) {
                EXPECT_GT(b.left(), main.cmdButton[i - 1]->geometry().right()) << i;
            }
            // Buttons in the second row lie below the button eight places before them.
            if (i >= 8) {
                EXPECT_GT(b.top(), main.cmdButton[i - 8]->geometry().bottom()) << i;
            }
        }
        EXPECT_EQ(menu.layouts, 0);

        gMenuLoaded = 1;
        // The size is changed by 40 by 30 so this second resize differs from the first and
        // produces a real resize.
        main.resize(size + QSize(40, 30));
        settle();
        EXPECT_GE(menu.layouts, 1);
    }
    // Reset so that later tests do not start with the menu marked as loaded.
    gMenuLoaded = 0;
}

TEST_F(TerminalWindow, FocusOnTheStripPassesToTheTerminal)
{
    openConnected();
    mdiMain &main = mdiMain::instance();
    const struct
    {
        const char *activeWindow;
        bool entryScreenOpen;
        bool toTerminal;
    } rows[] = {
        {"TELNET", false, true},
        {"TELNET", true, false},
        {"MENU", false, false},
    };
    for (const auto &r : rows) {
        // Both are cleared first so that setFocus gives the strip a new focus event every row.
        main.Picture1->clearFocus();
        vt()->clearFocus();
        gActiveWindow = QString::fromLatin1(r.activeWindow);
        gEntryScreenOpen = r.entryScreenOpen;
        // Focus moves on to the emulator only when TELNET is the active window and no entry screen
        // is open.
        main.Picture1->setFocus();
        EXPECT_EQ(main.focusWidget() == vt(), r.toTerminal) << r.activeWindow << " " << r.entryScreenOpen;
    }
    // Reset so that no later test starts with an entry screen open.
    gEntryScreenOpen = false;
}

TEST_F(TerminalWindow, OpenSessionCancelledNeitherSetsUpNorConnects)
{
    openTerminal();
    const int rows = vt()->Rows();
    // The row count is changed before the dialog opens, so a set-up run after the cancel would
    // show up as a different emulator row count.
    gRows = rows + 8;
    gSettingsFile = QStringLiteral("earlier.inf");
    // The file dialog is asked exactly once; after the cancel the emulator keeps its rows and the
    // connection stays closed.
    frmTelnet::instance().mnuSOpen->trigger(); // the open dialog answers "cancelled"
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(vt()->Rows(), rows);
    EXPECT_EQ(telnet->State(), TelnetControl::Closed);
}

// ---- set-up -----------------------------------------------------------------------------------

TEST_F(TerminalWindow, SetupTerminalAppliesTheSettings)
{
    openTerminal();
    const VTFont before = vt()->Font();
    // SetupTerminal copies the global settings into the emulator: column and keypad settings as
    // numbers, while the font size and the colour are numbers given as text.
    gColumns = 1;
    gRows = 32;
    gKeyPad = 1;
    gCursorKeys = 1;
    gPassThrough = 1;
    gFontSize = QStringLiteral("14");
    gBackColor = QStringLiteral("8388608"); // blue 128
    SetupTerminal();
    EXPECT_EQ(vt()->Cols(), 1);
    EXPECT_EQ(vt()->Rows(), 32);
    EXPECT_EQ(vt()->Keypad(), 1);
    EXPECT_EQ(vt()->CursorKeys(), 1);
    EXPECT_TRUE(vt()->PrintPassthrough());
    EXPECT_EQ(vt()->BackColor(), 8388608);
    EXPECT_EQ(vt()->Font().Size, 14);
    // The font name was never set, so its empty value leaves the emulator's font name and boldness
    // as they were.
    EXPECT_EQ(vt()->Font().Name, before.Name); // an empty name leaves the font
    EXPECT_EQ(vt()->Font().Bold, before.Bold);

    // Values that cannot be read leave the emulator as it is.
    gFontSize = QStringLiteral("big");
    // Text that cannot be read as a number or a yes/no value leaves the emulator's current setting
    // in place, including the size of 14 set above.
    gFontBold = QStringLiteral("maybe");
    gForeColor = QStringLiteral("red");
    const int fore = vt()->ForeColor();
    SetupTerminal();
    EXPECT_EQ(vt()->Font().Size, 14);
    EXPECT_EQ(vt()->Font().Bold, before.Bold);
    EXPECT_EQ(vt()->ForeColor(), fore);

    // The text "True" is read as bold turned on.
    gFontBold = QStringLiteral("True");
    SetupTerminal();
    EXPECT_TRUE(vt()->Font().Bold);
}

} // namespace
