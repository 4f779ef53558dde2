#pragma once
// The terminal window and the main window over a fake connection: a TelnetControl whose sends,
// option answers and closes are recorded, and which the test connects and closes as the host
// would. Message boxes, local programs and the program's end are recorded too.

#include "DocumentWindows.h"
#include "MenuGlobals.h"
#include "ProgramStart.h"
#include "SessionStart.h"
#include "SetupTerminal.h"
#include "TelnetControl.h"
#include "UiServices.h"
#include "frmTelnet.h"
#include "mdiMain.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>

// Readable failure output: control characters and bytes above 126 as {code}.
inline void PrintTo(const QString &s, std::ostream *os)
{
    QString out;
    for (const QChar c : s)
        out += (c.unicode() < 32 || c.unicode() > 126) ? QStringLiteral("{%1}").arg(c.unicode()) : QString(c);
    *os << '"' << out.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << "[ ";
    for (const QString &s : l) {
        PrintTo(s, os);
        *os << ' ';
    }
    *os << ']';
}

// What crossed the fake connection; outlives the window that owns the connection.
struct Wire
{
    struct Cmd
    {
        int command;
        int option;
        QString subOption;
    };
    QStringList sent;    // every Send while connected, one entry per call
    QStringList dropped; // Sends while not connected
    std::vector<Cmd> cmds;
    int clientCloses = 0; // Close while the connection was up

    int offs() const { return int(sent.count(QStringLiteral("OFF\r"))); }
    QString sentText() const { return sent.join(QString()); }
};

class FakeTelnet : public TelnetControl
{
public:
    FakeTelnet(QObject *parent, Wire *wire) : TelnetControl(parent), wire(wire) {}

    Wire *wire;
    int state = Closed;

    int State() const override { return state; }
    void Connect(const QString &) override { state = Connecting; }
    void Send(const QString &data, bool, int) override { (state == Connected ? wire->sent : wire->dropped) << data; }
    void SendCmd(int command, int option, const QString &subOption, int) override
    {
        wire->cmds.push_back({command, option, subOption});
    }
    void Close(bool) override
    {
        if (state == Connected)
            ++wire->clientCloses;
        state = Closed;
    }

    // What the host does.
    void hostConnects()
    {
        state = Connected;
        emit OnConnect();
    }
    void hostSends(const QString &data) { emit OnRecv(data); }
    void hostCloses()
    {
        state = Closed;
        emit OnRecv(QString());
    }
};

class TerminalFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        InitDelimiters();
        gConfirmExit = true;
        gMainCaption = QStringLiteral("Plant");
        gHostName = QStringLiteral("pick1");
        gTermType = QStringLiteral("4");
        gRows = 24;
        gBufferRows = 100;
        gQuickExit = 1;
        services::setUi(&ui);
        services::setPrograms(&programs);
        SetProgramEnd([this] { ++ends; });
        frmTelnet::setTelnetFactory([this](QObject *parent) {
            telnet = new FakeTelnet(parent, &wire);
            return telnet;
        });
        documentWindows() = DocumentWindowOps();
        documentWindows().UnloadMenu = [this] {
            ++menuUnloads;
            gMenuLoaded = 0;
        };
        mdiMain::instance().resize(1000, 700);
        mdiMain::instance().show();
    }

    void TearDown() override
    {
        mdiMain::unload();
        settle();
        documentWindows() = DocumentWindowOps();
        frmTelnet::setTelnetFactory({});
        SetProgramEnd({});
        services::setPrograms(nullptr);
        services::setUi(nullptr);
        ResetGlobals();
    }

    // The terminal window shown and set up, as start-up leaves it.
    void openTerminal()
    {
        frmTelnet::instance().ShowModeless();
        QCoreApplication::processEvents();
        SetupTerminal();
    }
    void openConnected()
    {
        openTerminal();
        telnet->hostConnects();
    }

    // Lets deferred work (unloads, deletions, messages) run.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }


    services::ScriptedUi ui;
    services::RecordingPrograms programs;
    Wire wire;
    FakeTelnet *telnet = nullptr; // the connection of the loaded terminal window
    int ends = 0;
    int menuUnloads = 0;
};
