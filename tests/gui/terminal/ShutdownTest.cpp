// The shut-down rule over the main window, the terminal window and the host's close of the
// connection: what is asked, what is sent, what is closed and whether the program ends.

#include "TerminalFixture.h"

#include <QFrame>
#include <QMenuBar>

namespace {

using services::MsgResult;

// Each value is one action a row performs, in order: CloseMain closes the main window, ExitMenu
// triggers its Exit item, CloseTerminal triggers the terminal window's exit item, and HostCloses
// drops the fake connection from the host side.
enum class Step { CloseMain, ExitMenu, CloseTerminal, HostCloses };

// Expected text of the first question on a main close or Exit; after each row, any box with this
// text must also carry the title "Confirm Exit".
const QString kExit = QStringLiteral("Exit the system?");
// The rows expect this second question when a close step repeats after "OFF" was already sent and
// the connection is still up.
const QString kAnyway = QStringLiteral("The host has not ended the session.\nDisconnect anyway?");

// One scenario: set-up fields, then the scripted answers, then the outcome compared once every
// step has settled.
struct Row
{
    const char *name;
    bool terminal;  // a terminal window is loaded
    bool connected; // and its connection is up
    // Copied into gForceOff; in the rows, a live connection gets "OFF" when this is 1 or the menu
    // is loaded, and a client close otherwise.
    int forceOff;
    bool menuLoaded;
    // Copied into gQuickExit; in the rows, 1 makes a host close end the program without any
    // question, and 0 leaves the main window up.
    int quickExit;
    std::vector<Step> steps;
    // Popped in order, one per message box; rows that expect no box give none.
    std::deque<MsgResult> answers;
    // outcome
    QStringList asked;
    // Count of "OFF\r" sends on the wire; no row expects more than one.
    int offs;
    // Closes the program made while the fake connection was still up.
    int clientCloses;
    // Also checked against gTerminalLoaded, as 1 or 0.
    bool terminalAfter;
    // Times the program-end hook installed by the fixture fired.
    int ends;
};

class Shutdown : public TerminalFixture
{
};

// Table-driven. For example, "main closed twice: second asks, No keeps it": Yes to the first kExit
// sends one OFF and stays; the second close asks kExit again and then kAnyway, and No leaves offs
// 1, clientCloses 0 and the terminal loaded.
TEST_F(Shutdown, EverySituation)
{
    using S = Step;
    const MsgResult Y = MsgResult::Yes, N = MsgResult::No;
    const Row rows[] = {
        {"main closed, no terminal: Yes ends", false, false, 0, false, 1, {S::CloseMain}, {Y}, {kExit}, 0, 0, false, 1},
        {"main closed, no terminal: No stays", false, false, 0, false, 1, {S::CloseMain}, {N}, {kExit}, 0, 0, false, 0},
        {"main closed, connected, ForceOff 1: OFF, stays", true, true, 1, false, 1, {S::CloseMain}, {Y}, {kExit}, 1, 0,
         true, 0},
        {"main closed, connected, menu loaded: OFF, stays", true, true, 0, true, 1, {S::CloseMain}, {Y}, {kExit}, 1, 0,
         true, 0},
        {"... then the host closes, QuickExit 1: ends without asking", true, true, 1, false, 1,
         {S::CloseMain, S::HostCloses}, {Y}, {kExit}, 1, 0, false, 1},
        {"... then the host closes, QuickExit 0: stays, not connected", true, true, 0, true, 0,
         {S::CloseMain, S::HostCloses}, {Y}, {kExit}, 1, 0, false, 0},
        {"... and a later close asks again", true, true, 0, true, 0, {S::CloseMain, S::HostCloses, S::CloseMain},
         {Y, Y}, {kExit, kExit}, 1, 0, false, 1},
        {"main closed, connected, ForceOff 0, no menu: client closes, ends", true, true, 0, false, 1, {S::CloseMain},
         {Y}, {kExit}, 0, 1, false, 1},
        {"main closed, not connected: ends", true, false, 1, true, 1, {S::CloseMain}, {Y}, {kExit}, 0, 0, false, 1},
        {"main closed, connected: No changes nothing", true, true, 1, false, 1, {S::CloseMain}, {N}, {kExit}, 0, 0, true,
         0},
        // The Exit item asks first; No logs nothing off.
        {"Exit, connected, menu loaded: No sends nothing", true, true, 0, true, 1, {S::ExitMenu}, {N}, {kExit}, 0, 0,
         true, 0},
        {"Exit, connected, ForceOff 0: No keeps the connection", true, true, 0, false, 1, {S::ExitMenu}, {N}, {kExit}, 0,
         0, true, 0},
        {"Exit, connected, menu loaded: one OFF, stays", true, true, 0, true, 1, {S::ExitMenu}, {Y}, {kExit}, 1, 0, true,
         0},
        {"Exit, connected, menu loaded, host closes: ends", true, true, 0, true, 1, {S::ExitMenu, S::HostCloses}, {Y},
         {kExit}, 1, 0, false, 1},
        {"Exit, connected, ForceOff 0: client closes, ends", true, true, 0, false, 1, {S::ExitMenu}, {Y}, {kExit}, 0, 1,
         false, 1},
        {"Exit, no terminal: ends", false, false, 0, false, 1, {S::ExitMenu}, {Y}, {kExit}, 0, 0, false, 1},
        {"terminal closed, connected, ForceOff 1: OFF, no question", true, true, 1, false, 1, {S::CloseTerminal}, {}, {},
         1, 0, true, 0},
        {"terminal closed, connected, ForceOff 0: client closes, main stays", true, true, 0, false, 1,
         {S::CloseTerminal}, {}, {}, 0, 1, false, 0},
        {"terminal closed, not connected: unloads", true, false, 1, false, 1, {S::CloseTerminal}, {}, {}, 0, 0, false,
         0},
        {"terminal closed after OFF, host closes, QuickExit 0", true, true, 1, false, 0,
         {S::CloseTerminal, S::HostCloses}, {}, {}, 1, 0, false, 0},
        {"host closes, QuickExit 1: ends without asking", true, true, 0, false, 1, {S::HostCloses}, {}, {}, 0, 0, false,
         1},
        {"host closes, QuickExit 0: main stays", true, true, 0, false, 0, {S::HostCloses}, {}, {}, 0, 0, false, 0},
        // "OFF" at most once; asked again, the user may disconnect anyway.
        {"main closed twice: second asks, No keeps it", true, true, 1, false, 1, {S::CloseMain, S::CloseMain}, {Y, Y, N},
         {kExit, kExit, kAnyway}, 1, 0, true, 0},
        {"main closed twice: disconnect anyway ends", true, true, 1, false, 1, {S::CloseMain, S::CloseMain}, {Y, Y, Y},
         {kExit, kExit, kAnyway}, 1, 1, false, 1},
        {"terminal closed twice: disconnect anyway unloads it", true, true, 1, false, 1,
         {S::CloseTerminal, S::CloseTerminal}, {Y}, {kAnyway}, 1, 1, false, 0},
        {"main closed, then Exit: asks to disconnect", true, true, 1, false, 1, {S::CloseMain, S::ExitMenu}, {Y, Y, Y},
         {kExit, kExit, kAnyway}, 1, 1, false, 1},
        {"Exit twice: No to disconnecting is asked once", true, true, 1, false, 1, {S::ExitMenu, S::ExitMenu}, {Y, Y, N},
         {kExit, kExit, kAnyway}, 1, 0, true, 0},
        {"Exit twice: disconnect anyway ends", true, true, 0, true, 1, {S::ExitMenu, S::ExitMenu}, {Y, Y, Y},
         {kExit, kExit, kAnyway}, 1, 1, false, 1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Each row gets fresh globals, hooks and a shown main window before anything is opened.
        SetUp();
        gForceOff = r.forceOff;
        gQuickExit = r.quickExit;
        gMenuLoaded = r.menuLoaded ? 1 : 0;
        // Queued before any step, so every box shown during the row takes the next answer.
        ui.boxAnswers = r.answers;
        if (r.terminal) {
            // The factory creates the FakeTelnet when the terminal window loads, so telnet is
            // usable only after this.
            openTerminal();
            if (r.connected)
                telnet->hostConnects();
        }
        for (Step s : r.steps) {
            switch (s) {
            case S::CloseMain:
                mdiMain::instance().close();
                break;
            case S::ExitMenu:
                mdiMain::instance().mnuExit->trigger();
                break;
            case S::CloseTerminal:
                // A failed ASSERT returns from the whole test function, so later rows are not run.
                ASSERT_TRUE(frmTelnet::isLoaded());
                frmTelnet::instance().mnuCExit->trigger();
                break;
            case S::HostCloses:
                ASSERT_TRUE(frmTelnet::isLoaded());
                // Sets the fake state to Closed and emits an empty OnRecv; the rows expect this to
                // unload the terminal window.
                telnet->hostCloses();
                break;
            }
            // Lets deferred unloads and deletions finish, so the next step and the checks see the
            // windows' real state.
            settle();
        }
        EXPECT_EQ(ui.boxTexts(), r.asked);
        EXPECT_EQ(wire.offs(), r.offs);
        EXPECT_EQ(wire.clientCloses, r.clientCloses);
        EXPECT_EQ(frmTelnet::isLoaded(), r.terminalAfter);
        EXPECT_EQ(gTerminalLoaded, r.terminalAfter ? 1 : 0);
        EXPECT_EQ(ends, r.ends);
        // Only when a terminal was opened and is now gone must the main window's button panel be
        // hidden.
        if (!r.terminalAfter && r.terminal) {
            EXPECT_FALSE(mdiMain::instance().pnlButtons->isVisible());
        }
        for (const auto &b : ui.boxes) {
            if (b.text == kExit) {
                EXPECT_EQ(b.title, "Confirm Exit");
            }
        }
        // The fixture object lives across rows, so its members are reset by hand; FakeTelnet keeps
        // a pointer to wire, and assignment keeps that address valid.
        TearDown();
        wire = Wire();
        ui = services::ScriptedUi();
        ends = 0;
    }
}

// With QuickExit 0, a host close should leave the main window up and titled "Not Connected",
// without asking anything.
TEST_F(Shutdown, HostCloseLeavesTheMainWindowNotConnected)
{
    gQuickExit = 0;
    openConnected();
    mdiMain &main = mdiMain::instance();
    // While connected, the title combines gMainCaption and gHostName, and the terminal's connect
    // items are disabled.
    EXPECT_EQ(main.windowTitle(), "Plant - pick1");
    EXPECT_TRUE(main.pnlButtons->isVisible());
    EXPECT_TRUE(main.pnlButtons->isEnabled());
    EXPECT_FALSE(frmTelnet::instance().mnuCRemoteSystem->isEnabled());
    EXPECT_FALSE(frmTelnet::instance().mnuSOpen->isEnabled());

    telnet->hostCloses();
    settle();
    EXPECT_EQ(main.windowTitle(), "Plant - Not Connected");
    EXPECT_FALSE(frmTelnet::isLoaded());
    EXPECT_FALSE(main.pnlButtons->isVisible());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(ui.boxTexts().isEmpty());
    // The main window's own menus are back.
    EXPECT_EQ(main.menuBar()->actions().size(), 2);
    EXPECT_EQ(main.menuBar()->actions().at(0)->text(), "&Start");
}

// Closing the terminal while gMenuLoaded is set calls the fixture's UnloadMenu hook exactly once,
// and that hook clears the flag.
TEST_F(Shutdown, UnloadTakesTheMenuWindowAlong)
{
    gMenuLoaded = 1;
    openTerminal();
    frmTelnet::instance().mnuCExit->trigger();
    settle();
    EXPECT_FALSE(frmTelnet::isLoaded());
    EXPECT_EQ(menuUnloads, 1);
    EXPECT_EQ(gMenuLoaded, 0);
}

} // namespace
