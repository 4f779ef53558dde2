#pragma once
// One terminal session for integration tests: what a terminal window wires between its Telnet
// control and its channel, without the window. Header-only, for test programs that link the
// session and Telnet libraries.

#include "HostChannel.h"
#include "HostSim.h"
#include "HostStates.h"
#include "HostTerminal.h"
#include "MenuGlobals.h"
#include "TelnetControl.h"
#include "TestSupport.h"

namespace testsupport {

constexpr int kLogOnMs = 10000;

// One terminal session: what a terminal window wires between its Telnet control and its channel,
// without the window. Options are all refused; the simulator then starts the log-on by itself.
class HostSession : public HostTerminal
{
public:
    HostSession() : channel(*this, [](const QString &s) { return s; })
    {
        QObject::connect(&telnet, &TelnetControl::OnConnect, &channel, [this] { channel.Connected(); });
        QObject::connect(&telnet, &TelnetControl::OnRecv, &channel, [this](const QString &data) {
            if (data.isEmpty())
                channel.ConnectionLost();
            else
                channel.Receive(data);
        });
        QObject::connect(&telnet, &TelnetControl::OnCmd, &channel, [this](int cmd, int opt, const QString &) {
            if (cmd == TelnetControl::DO)
                telnet.SendCmd(TelnetControl::WONT, opt);
            else if (cmd == TelnetControl::WILL)
                telnet.SendCmd(TelnetControl::DONT, opt);
        });
    }

    void Display(const QString &text) override { screen += text; }
    void Send(const QString &text) override { telnet.Send(text, false, 0); }

    // Connects and logs on through the channel's log-on automation; true once the automation has
    // answered both prompts and the host has accepted the user.
    bool logOn(HostSim &sim, const QString &user, const QString &password)
    {
        telnet.RemotePort = sim.port();
        gLoginString = QStringLiteral("login:");
        gPwdString = QStringLiteral("Password:");
        gSessionUser = user;
        gSessionPassword = password;
        gSendKeys.clear();
        gRequestState = hoststate::Login;
        telnet.Connect(QStringLiteral("127.0.0.1"));
        return testsupport::waitUntil([&] { return gRequestState.isEmpty(); }, kLogOnMs)
            && sim.waitForTranscript(QStringLiteral("login %1 accepted").arg(user), kLogOnMs);
    }

    TelnetControl telnet;
    HostChannel channel;
    QString screen;
};

} // namespace testsupport
