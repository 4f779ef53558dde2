// Installs what the windows' libraries reach through the seams of client/host: the main window
// (MainFrame) and the session commands (SessionCommands). The installation runs as the program
// (or a test program linking this library) starts, before any window exists; this library is
// linked as objects (client/app/CMakeLists.txt) so that the installation is always part of it.
#include "MainFrame.h"
#include "SessionCommands.h"
#include "SessionStart.h"
#include "frmAbout.h"
#include "mdiMain.h"

namespace {

bool InstallProgramSeams()
{
    MainFrame::Install(
        {[]() -> MainFrame & { return mdiMain::instance(); }, [] { return mdiMain::exists(); }});
    SessionCommandOps &ops = sessionCommands();
    ops.OpenSession = [] { OpenSession(); };
    ops.ConnectToHost = [] { ConnectToHost(); };
    ops.SaveSettings = [] { SaveSettings(); };
    ops.SaveSessionAs = [] { return SaveSessionAs(); };
    ops.PromptSaveSettings = [] { PromptSaveSettings(); };
    ops.ShowAbout = [] { frmAbout::ShowModal(); };
    ops.Logoff = [] { Logoff(); };
    ops.ConnectTargetName = [] { return ConnectTargetName(); };
    return true;
}

[[maybe_unused]] const bool kInstalled = InstallProgramSeams();

} // namespace
