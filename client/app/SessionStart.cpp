// Start-up, the ways into a host session, the saving of its settings and the program's end.
#include "SessionStart.h"

#include "HostReportFile.h"
#include "InstanceRegistry.h"
#include "MenuGlobals.h"
#include "ProgramDirectory.h"
#include "SessionSettings.h"
#include "SetupTerminal.h"
#include "TelnetControl.h"
#include "UiServices.h"
#include "Utilities.h"
#include "frmConnect.h"
#include "frmTelnet.h"
#include "mdiMain.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSaveFile>
#include <QThread>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcSession, "veltrane.session")

namespace {

bool g_otherInstanceAtStart = false;
QString g_passwordWarnedFor; // the file whose unprotected password the user was told about
// Open and Save As are one dialog of the main window: it keeps the last file name chosen in it.
QString g_lastDialogFile;

std::function<void()> &programEnd()
{
    static std::function<void()> handler;
    return handler;
}

services::FileDialogRequest SessionFileRequest(const QString &title)
{
    services::FileDialogRequest req;
    req.title = title;
    req.filter = QStringLiteral("Configurations (*.inf)");
    req.defaultExt = QStringLiteral("inf");
    req.initialDir = ProgramDirectory();
    return req;
}

QWidget *DialogParent() { return mdiMain::exists() ? &mdiMain::instance() : nullptr; }

// The file name without its directory (either separator).
QString LastPathPiece(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return Field(p, QStringLiteral("/"), CountDelimiters(p, QStringLiteral("/")) + 1);
}

// A password kept in a file that others can read is not used (as ftp does with .netrc): the
// Connect dialog is shown instead, and the user is told why once per file.
bool PasswordUsable()
{
    if (gPwd.isEmpty())
        return true;
    const QFileDevice::Permissions p = QFileInfo(gSettingsFile).permissions();
    if (!(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther)))
        return true;
    if (g_passwordWarnedFor != gSettingsFile) {
        g_passwordWarnedFor = gSettingsFile;
        qCWarning(lcSession) << "password of" << gSettingsFile << "not used: the file is readable by others";
        services::MsgBox(QStringLiteral("The password in %1 is not used because other users can read the file.\n"
                                        "Make the file readable by you alone (chmod 600) to log on automatically.")
                             .arg(gSettingsFile),
                         services::MsgButtons::Ok, services::MsgIcon::Warning);
    }
    return false;
}

// The connect request on the terminal window's connection (loaded for the purpose). An earlier
// connection is closed first, so that the session ends with one connection, to this host.
void RequestConnection()
{
    const QString host = ConnectAddress();
    TelnetControl *telnet = frmTelnet::instance().TELNET1;
    if (telnet->State() != TelnetControl::Closed)
        telnet->Close(false);
    telnet->RemotePort = EffectivePort();
    qCInfo(lcSession) << "connecting to" << host << "port" << telnet->RemotePort;
    telnet->Connect(host);
}

// The save writes only the settings its dialogs change; a session saved under a new name must
// still reach the same host the same way (port, log-on, keys, frame code, export and fax): so
// the new file starts as a copy of the current one, with its permissions (it may hold the
// password). A current file that is missing leaves nothing to copy. A copy that fails is told
// and the save goes on, writing what it writes.
void CopySessionFile(const QString &from, const QString &to)
{
    if (from.isEmpty() || !QFileInfo::exists(from) ||
        QFileInfo(from).absoluteFilePath() == QFileInfo(to).absoluteFilePath())
        return;
    QFile source(from);
    QString why;
    if (source.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = source.readAll();
        QSaveFile target(to);
        target.setDirectWriteFallback(true);
        if (source.error() == QFileDevice::NoError && target.open(QIODevice::WriteOnly) &&
            target.setPermissions(source.permissions()) && target.write(bytes) == bytes.size() &&
            target.commit())
            return;
        why = target.errorString().isEmpty() ? source.errorString() : target.errorString();
    } else {
        why = source.errorString();
    }
    qCWarning(lcSession) << "copy of" << from << "to" << to << "failed:" << why;
    services::MsgBox(QStringLiteral("The settings of %1 could not be copied to %2 (%3); only the settings "
                                    "that are saved now are in it.")
                         .arg(from, to, why),
                     services::MsgButtons::Ok, services::MsgIcon::Warning);
}

} // namespace

QString ConnectAddress()
{
    const bool autoIp = gHostName.toLatin1().toUpper() == "QUORVIN" && !gAutoIP.isEmpty();
    return autoIp ? gAutoIP : gHostName;
}

QString ConnectTargetName()
{
    const QString address = ConnectAddress();
    return address == gHostName ? address : QStringLiteral("%1 (%2)").arg(gHostName, address);
}

void Main() { Main(QCoreApplication::arguments().mid(1).join(QLatin1Char(' '))); }

void Main(const QString &commandLine)
{
    g_otherInstanceAtStart = instanceCheck().otherInstanceRunning();
    gMagic = QString(QChar(gMagicCode));
    InitDelimiters();
    gConfirmExit = true;
    gEntryScreenOpen = false;
    gReportFile = HostReportFile::ClaimForThisInstance(ProgramDirectory());
    gAppTitle = QStringLiteral("Veltrane GUI");
    gMainCaption = gAppTitle;
    services::setProgramTitle(gAppTitle);
    gHostPrinting = false;
    mdiMain::instance().show();

    gCommandLine = commandLine;
    if (gCommandLine.isEmpty())
        return;
    OpenSession();
    if (gSettingsFile.isEmpty())
        return;
    gCommandLine.clear();
    ConnectToHost();
    if (!gLoginReady)
        return;
    ShowTerminal();
}

void OpenSession()
{
    if (gCommandLine.isEmpty()) {
        services::FileDialogRequest req = SessionFileRequest(QStringLiteral("Open"));
        req.mustExist = true;
        req.fileName = g_lastDialogFile;
        const std::optional<QString> chosen = services::ui().openFileName(req, DialogParent());
        gSettingsFile = chosen.value_or(QString());
        if (!gSettingsFile.isEmpty())
            g_lastDialogFile = gSettingsFile;
        if (gSettingsFile.isEmpty())
            return;
    } else if (!gCommandLine.contains(QLatin1Char('/')) && !gCommandLine.contains(QLatin1Char('\\'))) {
        gSettingsFile = ProgramDirectory() + QLatin1Char('/') + gCommandLine;
    } else {
        gSettingsFile = gCommandLine;
    }

    const QString title = gAppTitle + QStringLiteral(" - ") + LastPathPiece(gSettingsFile);
    services::setProgramTitle(title);
    const QStringList problems = ReadSettings();
    gMagic = QString(QChar(gMagicCode));

    if (gSingleSession == QLatin1String("Y") && g_otherInstanceAtStart) {
        services::MsgBox(title + QStringLiteral(" is already running!"), services::MsgButtons::Ok,
                         services::MsgIcon::None, title);
        gSettingsFile.clear();
        EndProgram();
        return;
    }

    mdiMain &main = mdiMain::instance();
    main.setWindowTitle(gMainCaption);
    if (gMainTop != -1)
        main.SetTopTwips(gMainTop);
    if (gMainLeft != -1)
        main.SetLeftTwips(gMainLeft);
    if (gMainWidth != -1)
        main.SetWidthTwips(gMainWidth);
    if (gMainHeight != -1)
        main.SetHeightTwips(gMainHeight);
    for (int i = 0; i < 16; ++i)
        main.cmdButton[i]->setText(gButtonLabel[i]);

    if (!problems.isEmpty())
        services::MsgBox(QStringLiteral("These settings of %1 cannot be used; their defaults apply:\n%2")
                             .arg(gSettingsFile, problems.join(QLatin1Char('\n'))),
                         services::MsgButtons::Ok, services::MsgIcon::Warning);
}

void ConnectToHost()
{
    bool browsed = false;
    for (;;) {
        if (!gUserId.isEmpty() && PasswordUsable()) {
            gLoginReady = true;
            gSessionUser = gUserId;
            gSessionPassword = gPwd;
            break;
        }
        frmConnect &dialog = frmConnect::instance();
        CenterOnScreen(&dialog);
        gLoginReady = false;
        if (!dialog.Run())
            break;
        browsed = true; // Browse opened another session: log on to that one
    }
    if (!gLoginReady)
        return;
    RequestConnection();
    if (browsed)
        ShowTerminal();
}

bool SaveSessionAs()
{
    services::FileDialogRequest req = SessionFileRequest(QStringLiteral("Save As"));
    req.fileName = gSettingsFile;
    req.confirmOverwrite = true;
    const std::optional<QString> chosen = services::ui().saveFileName(req, DialogParent());
    if (!chosen)
        return false;
    const QString current = gSettingsFile;
    gSettingsFile = *chosen;
    if (!gSettingsFile.isEmpty())
        g_lastDialogFile = gSettingsFile;
    if (gSettingsFile.isEmpty()) {
        services::MsgBox(QStringLiteral("No valid session name to save!"));
        return true;
    }
    CopySessionFile(current, gSettingsFile);
    return true;
}

void SaveSettings()
{
    if (gSettingsFile.isEmpty())
        SaveSessionAs();
    if (gSettingsFile.isEmpty())
        return;
    WriteSettings();
}

void PromptSaveSettings()
{
    if (services::MsgBox(QStringLiteral("Save current settings?"), services::MsgButtons::YesNo,
                         services::MsgIcon::None, QStringLiteral("Settings Changed")) != services::MsgResult::Yes)
        return;
    // A cancelled Save As writes nothing, not even to the current file.
    if (SaveSessionAs() && !gSettingsFile.isEmpty())
        WriteSettings();
}

void StartTelnetSession()
{
    OpenSession();
    if (gSettingsFile.isEmpty())
        return;
    ConnectToHost();
    if (gLoginReady)
        ShowTerminal();
}

void ShowTerminal()
{
    frmTelnet::instance().ShowModeless();
    QCoreApplication::processEvents();
    SetupTerminal();
}

void EndProgram()
{
    if (programEnd())
        programEnd()();
    else if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0); // every running event loop returns, then main() does
    else
        std::exit(0);
}

void SetProgramEnd(std::function<void()> handler) { programEnd() = std::move(handler); }
