#pragma once
// The client as the user starts it (a session file on the command line) against the host
// simulator, logged on as alice at the TCL prompt.

#include "HostSim.h"
#include "MenuGlobals.h"
#include "ProgramDirectory.h"
#include "SessionStart.h"
#include "TestSupport.h"
#include "UiServices.h"
#include "VT.h"
#include "frmTelnet.h"
#include "mdiMain.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>

using testsupport::HostSim;
using testsupport::waitUntil;

constexpr int kStepMs = 10000;

class TerminalAgainstHostSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        services::setUi(&ui);
        SetProgramEnd([this] { ++ends; });
        const QString data = QDir(testsupport::sourceDir()).filePath(QStringLiteral("tests/integration/terminal/data"));
        sim = std::make_unique<HostSim>(QStringList{QStringLiteral("--data"), data});
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    }
    void TearDown() override
    {
        mdiMain::unload();
        SetProgramEnd({});
        services::setUi(nullptr);
        ResetGlobals();
    }

    // Starts the client on a session file with the given extra [TELNET] lines and further
    // sections, and waits until alice is logged on.
    void startClient(const QByteArray &telnetLines, const QByteArray &sections = {})
    {
        const QString path = ProgramDirectory() + QStringLiteral("/sim.inf");
        QDir().mkpath(ProgramDirectory());
        QByteArray content = "[TELNET]\r\nHostName=127.0.0.1\r\nPort=" + QByteArray::number(sim->port()) +
                             "\r\nMagic=127\r\nRows=32\r\n" + telnetLines +
                             "[MAINFORM]\r\nCaption=Sim\r\n"
                             "[LOGIN]\r\nLoginString=login:\r\nPwdString=Password:\r\nUserId=alice\r\nPwd=secret\r\n" +
                             sections;
        ASSERT_TRUE(testsupport::writePrivateFile(path, content));
        Main(QStringLiteral("sim.inf"));
        ASSERT_TRUE(frmTelnet::isLoaded());
        ASSERT_TRUE(sim->waitForTranscript(QStringLiteral("S1 login alice accepted"), kStepMs))
            << sim->transcript().toStdString();
        ASSERT_TRUE(waitUntil([] { return gRequestState.isEmpty(); }, kStepMs));
        // The TCL prompt is up once the screen ends with it.
        ASSERT_TRUE(waitUntil([] { return screen().trimmed().endsWith(QLatin1Char(':')); }, kStepMs))
            << screen().toStdString();
    }

    static QString screen()
    {
        if (!frmTelnet::isLoaded())
            return QString();
        VT *vt = frmTelnet::instance().VT2201;
        vt->flushInput();
        return vt->GetText();
    }

    // What the client wrote after the transcript's first `from` characters, data lines only,
    // joined.
    QString clientDataAfter(qsizetype from) const
    {
        QString out;
        const QStringList lines = sim->transcript().mid(from).split(QLatin1Char('\n'));
        const QString tag = QStringLiteral("S1 < data ");
        for (const QString &l : lines)
            if (l.startsWith(tag))
                out += l.mid(tag.size());
        return out;
    }

    std::unique_ptr<HostSim> sim;
    services::ScriptedUi ui;
    int ends = 0;
};
