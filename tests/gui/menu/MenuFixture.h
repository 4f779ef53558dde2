#pragma once
// The main window, the terminal window and the option menu over a fake connection whose host
// answers requests from a table: every framed request the client sends is recorded (readably,
// {FS} for the separator, marks as {AM} {VM} {SVM}) and, when the table knows it, answered in a
// later event-loop turn as a real host would. Plain lines are recorded too. The entry window is a
// recorder behind the opening's seam.

#include "HostStates.h"
#include "MenuOptions.h"
#include "TerminalFixture.h"
#include "frmSubMenu.h"

#include <QDir>
#include <QMap>
#include <QTimer>

namespace menutest {

// {M} frame (127), {FS} 250, {AM} 254, {VM} 253, {SVM} 252, {CR} 13.
inline QString H(QString s)
{
    s.replace(QLatin1String("{M}"), QString(QChar(127)));
    s.replace(QLatin1String("{FS}"), QString(QChar(250)));
    s.replace(QLatin1String("{AM}"), QString(QChar(254)));
    s.replace(QLatin1String("{VM}"), QString(QChar(253)));
    s.replace(QLatin1String("{SVM}"), QString(QChar(252)));
    s.replace(QLatin1String("{CR}"), QString(QChar(13)));
    return s;
}
inline QString H(const char *s) { return H(QString::fromLatin1(s)); }
inline QString Readable(QString s)
{
    s.replace(QChar(127), QLatin1String("{M}"));
    s.replace(QChar(250), QLatin1String("{FS}"));
    s.replace(QChar(254), QLatin1String("{AM}"));
    s.replace(QChar(253), QLatin1String("{VM}"));
    s.replace(QChar(252), QLatin1String("{SVM}"));
    s.replace(QChar(13), QLatin1String("{CR}"));
    return s;
}

class AnsweringTelnet : public FakeTelnet
{
public:
    AnsweringTelnet(QObject *parent, Wire *wire, std::function<void(const QString &)> onSend)
        : FakeTelnet(parent, wire), onSend(std::move(onSend))
    {
    }
    void Send(const QString &data, bool binary, int flags) override
    {
        const bool up = state == Connected;
        FakeTelnet::Send(data, binary, flags);
        if (up && onSend)
            onSend(data);
    }
    std::function<void(const QString &)> onSend;
};

class MenuFixture : public TerminalFixture
{
protected:
    void SetUp() override
    {
        TerminalFixture::SetUp();
        frmTelnet::setTelnetFactory([this](QObject *parent) {
            auto *t = new AnsweringTelnet(parent, &wire, [this](const QString &data) { hostReads(data); });
            telnet = t;
            return t;
        });
        InstallMenuWindow();
        entryScreen() = EntryScreenOps();
        entryScreen().Show = [this] { log << QStringLiteral("show entry"); };
        entryScreen().Close = [this] {
            log << QStringLiteral("close entry");
            gEntryScreenOpen = false;
            return true;
        };
        gMagicCode = 127;
        gMagic = QString(QChar(127));
        gHostName = QStringLiteral("pick1");
        gMainCaption = QStringLiteral("Plant");
        gReportFile = QDir(qEnvironmentVariable("VELTRANE_HOME")).filePath(QStringLiteral("TEMPRPT.TXT"));
        openConnected();
    }
    void TearDown() override
    {
        entryScreen() = EntryScreenOps();
        frmSubMenu::unload();
        TerminalFixture::TearDown();
    }

    // The host writes text (one chunk, as one write).
    void host(const QString &text)
    {
        telnet->hostSends(text);
        settle();
    }
    // "~STARTMENU~" with the readable text and codes, framed, with text around it in the same write.
    void startMenu(const char *text, const char *codes, const char *name = "MAIN", const char *who = "alice")
    {
        host(H("menu coming") + H("{M}~STARTMENU~{FS}") + QString::fromLatin1(name) + H("{FS}") + H(text) + H("{FS}") +
             H(codes) + H("{FS}") + QString::fromLatin1(who) + H("{M}"));
    }

    void hostReads(const QString &data)
    {
        const QString line = Readable(data);
        if (!line.startsWith(QLatin1String("{M}"))) {
            log << QStringLiteral("line ") + line;
            return;
        }
        QString request = line.mid(3);
        request.chop(QStringLiteral("{M}{CR}").size());
        log << request;
        const auto answer = answers.constFind(request);
        const QString reply = answer != answers.constEnd() ? *answer : fallback(request);
        if (reply.isNull())
            return;
        QTimer::singleShot(0, telnet, [t = telnet, framed = H("{M}") + H(reply) + H("{M}")] { t->hostSends(framed); });
    }
    // Requests the table does not name: reads of missing items, the menu-option read.
    static QString fallback(const QString &request)
    {
        if (request.startsWith(QLatin1String("READ{FS}MENUS{FS}")))
            return QStringLiteral("~ERRORMSG~{FS}not a menu");
        if (request.startsWith(QLatin1String("READ{FS}")))
            return QStringLiteral("~ERRORMSG~{FS}no such item");
        if (request.startsWith(QLatin1String("READHELP")))
            return QString();
        return QStringLiteral("OK");
    }

    // Lets queued answers arrive and be handled.
    void waitIdle()
    {
        for (int i = 0; i < 4; ++i)
            settle();
    }

    frmSubMenu &menu() { return frmSubMenu::instance(); }

    QMap<QString, QString> answers; // readable request -> readable reply
    QStringList log;                // requests, plain lines ("line ..."), entry-window calls
};

} // namespace menutest
