#pragma once
// Recording stand-ins for everything the host message channel writes to, all logging into one
// journal so that tests can check the order of effects across the terminal, the windows and the
// message boxes.

#include "HostTerminal.h"
#include "HostWindows.h"
#include "MenuGlobals.h"
#include "Printing.h"
#include "ProgramStart.h"
#include "UiServices.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <ostream>

// Readable failure output: host text with the control characters and marks spelled out.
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
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << "[";
    for (const QString &s : l) {
        PrintTo(s, os);
        *os << " ";
    }
    *os << "]";
}

namespace channeltest {

// Host text written readably: {M} frame character (127), {FS} 250, {AM} 254, {VM} 253,
// {SVM} 252, {CR} 13, {LF} 10.
inline QString H(const QString &s)
{
    QString r = s;
    r.replace(QLatin1String("{M}"), QString(QChar(127)));
    r.replace(QLatin1String("{FS}"), QString(QChar(250)));
    r.replace(QLatin1String("{AM}"), QString(QChar(254)));
    r.replace(QLatin1String("{VM}"), QString(QChar(253)));
    r.replace(QLatin1String("{SVM}"), QString(QChar(252)));
    r.replace(QLatin1String("{CR}"), QString(QChar(13)));
    r.replace(QLatin1String("{LF}"), QString(QChar(10)));
    return r;
}
inline QString H(const char *s) { return H(QString::fromLatin1(s)); }

using Journal = QStringList;

class RecordingTerminal : public HostTerminal
{
public:
    explicit RecordingTerminal(Journal &j) : journal(j) {}
    void Display(const QString &text) override { journal << QStringLiteral("display:") + text; }
    void Send(const QString &text) override { journal << QStringLiteral("send:") + text; }
    Journal &journal;
};

class RecordingWindows : public HostWindows
{
public:
    explicit RecordingWindows(Journal &j) : journal(j) {}
    Journal &journal;
    // Scripted behaviour of the modal windows and the viewer.
    std::function<void(const QString &)> onList, onPassword;
    bool viewerOpens = true;
    int failAddAfter = -1; // AddReportLine fails from this line on (0-based)
    QStringList reportLines;

    void LoadMenu(const QString &who) override { journal << QStringLiteral("loadMenu:") + who; }
    void LayoutMenuForm() override { journal << QStringLiteral("layoutMenu"); }
    void BuildMenu() override { journal << QStringLiteral("buildMenu:") + gMenuText; }
    void ShowMenu(const QString &who) override { journal << QStringLiteral("showMenu:") + who; }
    void HideMenu() override { journal << QStringLiteral("hideMenu"); }
    void SetEntryFieldAccess(const QString &mode) override { journal << QStringLiteral("access:") + mode; }
    void SetEntryText(int f, const QString &v) override { journal << QStringLiteral("text:%1:%2").arg(f).arg(v); }
    void SelectEntryCombo(int f, const QString &v) override { journal << QStringLiteral("combo:%1:%2").arg(f).arg(v); }
    void FocusEntryField(int f) override { journal << QStringLiteral("focusField:%1").arg(f); }
    void ShowImage(const QString &m) override { journal << QStringLiteral("image:") + m; }
    void ShowList(const QString &m) override
    {
        journal << QStringLiteral("list:") + m;
        if (onList)
            onList(m);
    }
    void ShowPassword(const QString &m) override
    {
        journal << QStringLiteral("password:") + m;
        if (onPassword)
            onPassword(m);
    }
    void ShowHelpText(const QString &m) override { journal << QStringLiteral("help:") + m; }
    void ExportReport(const QString &c) override { journal << QStringLiteral("export:") + c; }
    bool ShowReportViewer() override
    {
        journal << QStringLiteral("viewer");
        return viewerOpens;
    }
    void ClearReportLines() override { reportLines.clear(); }
    bool AddReportLine(const QString &line) override
    {
        if (failAddAfter >= 0 && reportLines.size() >= failAddAfter)
            return false;
        reportLines << line;
        return true;
    }
    void SetCaptureLock(bool locked) override { journal << QStringLiteral("lock:%1").arg(locked ? 1 : 0); }
    void FocusTerminalWindow() override { journal << QStringLiteral("focusTerminal"); }
    void FocusEmulator() override { journal << QStringLiteral("focusEmulator"); }
};

// Message boxes into the journal ("box:<title>|<text>", icon Critical marked with "!"); a hook
// may run while a box is "open", as a user would leave it open while host data arrives.
class RecordingUi : public services::ScriptedUi
{
public:
    explicit RecordingUi(Journal &j) : journal(j) {}
    Journal &journal;
    std::function<void(const QString &text)> whileOpen;
    services::MsgResult messageBox(const QString &text, services::MsgButtons buttons, services::MsgIcon icon,
                                   const QString &title, QWidget *parent) override
    {
        journal << QStringLiteral("box:%1%2|%3")
                       .arg(icon == services::MsgIcon::Critical ? QStringLiteral("!") : QString(), title, text);
        if (whileOpen) {
            auto hook = whileOpen; // a box opened by the hook does not run it again
            whileOpen = nullptr;
            hook(text);
        }
        journal << QStringLiteral("boxClosed");
        return services::ScriptedUi::messageBox(text, buttons, icon, title, parent);
    }
};

// Shared state of a fresh client with a session open: default frame character 127, the report
// file in a directory of the test's own, every seam recording.
class ChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        InitDelimiters();
        gMagicCode = 127;
        gMagic = QString(QChar(127));
        gLoginString = QStringLiteral("ogin");
        gPwdString = QStringLiteral("word");
        gReportFile = dir.filePath(QStringLiteral("TEMPRPT.TXT"));
        gExportType = 1;
        services::setUi(&ui);
        services::setPrograms(&programs);
        services::setPrinters(&printers);
    }
    void TearDown() override
    {
        services::setUi(nullptr);
        services::setPrograms(nullptr);
        services::setPrinters(nullptr);
    }

    QByteArray reportBytes() const
    {
        QFile f(gReportFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    Journal journal;
    RecordingTerminal terminal{journal};
    RecordingWindows windows{journal};
    RecordingUi ui{journal};
    services::RecordingPrograms programs;
    services::PdfPrinters printers{dir.path()};
};

} // namespace channeltest
