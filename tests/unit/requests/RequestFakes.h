#pragma once
// A session for request tests: the real channel (splitter and dispatcher) on a terminal whose
// Send records the bytes and hands each line to a scripted host, which answers by feeding the
// channel as received data would.

#include "HostChannel.h"
#include "HostTerminal.h"
#include "MenuGlobals.h"
#include "UiServices.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

#include <ostream>

// Readable failure output: control characters, marks and the frame character spelled out.
inline void PrintTo(const QString &s, std::ostream *os)
{
    QString out;
    for (const QChar c : s) {
        const ushort u = c.unicode();
        if (u < 32 || u >= 127)
            out += QStringLiteral("{%1}").arg(u);
        else
            out += c;
    }
    *os << '"' << out.toStdString() << '"';
}

namespace requesttest {

// Host text written readably: {M} frame character (127), {FS} 250, {AM} 254, {VM} 253,
// {SVM} 252, {CR} 13, {LF} 10.
inline QString H(const char *text)
{
    QString r = QString::fromLatin1(text);
    r.replace(QLatin1String("{M}"), QString(QChar(127)));
    r.replace(QLatin1String("{FS}"), QString(QChar(250)));
    r.replace(QLatin1String("{AM}"), QString(QChar(254)));
    r.replace(QLatin1String("{VM}"), QString(QChar(253)));
    r.replace(QLatin1String("{SVM}"), QString(QChar(252)));
    r.replace(QLatin1String("{CR}"), QString(QChar(13)));
    r.replace(QLatin1String("{LF}"), QString(QChar(10)));
    return r;
}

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

class RequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        InitDelimiters();
        gMagicCode = 127;
        gMagic = QString(QChar(127));
        services::setUi(&ui);
        HostChannel::SetActive(&channel);
    }
    void TearDown() override
    {
        HostChannel::SetActive(nullptr);
        services::setUi(nullptr);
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
    QStringList boxes() const
    {
        QStringList out;
        for (const auto &b : ui.boxes)
            out << b.text;
        return out;
    }

    ScriptedHost host;
    HostChannel channel{host, [](const QString &s) { return s; }};
    services::ScriptedUi ui;
};

} // namespace requesttest
