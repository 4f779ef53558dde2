#pragma once
// A session for request tests: the real channel (splitter and dispatcher) on a terminal whose
// Send records the bytes and hands each line to a scripted host, which answers by feeding the
// channel as received data would.

#include "ChannelFakes.h"
#include "HostChannel.h"
#include "HostTerminal.h"
#include "MenuGlobals.h"
#include "UiServices.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace requesttest {

// Host text written readably ({M}, {FS}, {AM}, {VM}, {SVM}, {CR}, {LF}) and readable failure
// output: the channel tests' helpers.
using channeltest::H;

class ScriptedHost : public HostTerminal
{
public:
    QStringList sent;
    QStringList displayed;
    // Runs for every line the client sends, after it has been recorded.
    std::function<void(const QString &line)> onLine;

    void Display(const QString &text) override { displayed << text; }
    void Send(const QString &text) override
    {
        sent << text;
        if (onLine)
            onLine(text);
    }
};

// The channel tests' session (delimiters, frame character 127, recording seams) with the real
// channel on the scripted host, made the active channel.
class RequestTest : public channeltest::ChannelTest
{
protected:
    void SetUp() override
    {
        ChannelTest::SetUp();
        HostChannel::SetActive(&channel);
    }
    void TearDown() override
    {
        HostChannel::SetActive(nullptr);
        ChannelTest::TearDown();
    }

    // The host answers every request with this framed reply (readable notation, without the
    // frame characters).
    void answerWith(const char *reply)
    {
        const QString framed = H("{M}") + H(reply) + H("{M}");
        host.onLine = [this, framed](const QString &) { channel.Receive(framed); };
    }
    // The host drops the connection instead of answering.
    void dropOnRequest()
    {
        host.onLine = [this](const QString &) {
            QMetaObject::invokeMethod(&channel, [this] { channel.ConnectionLost(); }, Qt::QueuedConnection);
        };
    }

    ScriptedHost host;
    HostChannel channel{host, [](const QString &s) { return s; }};
};

} // namespace requesttest
