// The session commands' seam: the program's top installs them, the windows call them.
#include "SessionCommands.h"

#include "DocumentWindows.h"

SessionCommandOps &sessionCommands()
{
    // One table serves the whole program and is made on the first call. The top installs commands
    // by assigning its members; any member it leaves alone stays an empty std::function.
    static SessionCommandOps ops;
    return ops;
}

namespace session {
void OpenSession()
{
    RunDocumentOp(sessionCommands().OpenSession, "Open Session");
}
void ConnectToHost()
{
    RunDocumentOp(sessionCommands().ConnectToHost, "Connect");
}
void SaveSettings()
{
    RunDocumentOp(sessionCommands().SaveSettings, "Save Settings");
}
void PromptSaveSettings()
{
    RunDocumentOp(sessionCommands().PromptSaveSettings, "Save Settings");
}
void ShowAbout()
{
    RunDocumentOp(sessionCommands().ShowAbout, "About");
}
void Logoff()
{
    RunDocumentOp(sessionCommands().Logoff, "Log off");
}

QString ConnectTargetName()
{
    QString name;
    // An uninstalled command is passed on as an empty std::function, so the lambda never runs and
    // name stays empty.
    RunDocumentOp(sessionCommands().ConnectTargetName
                      ? [&name] { name = sessionCommands().ConnectTargetName(); }
                      : std::function<void()>(),
                  "The host's name");
    return name;
}

bool SaveSessionAs()
{
    bool saved = false;
    // In the same way, saved keeps its initial false unless an installed command runs and answers
    // true.
    RunDocumentOp(sessionCommands().SaveSessionAs ? [&saved] { saved = sessionCommands().SaveSessionAs(); }
                                                  : std::function<void()>(),
                  "Save Settings As");
    return saved;
}
} // namespace session
