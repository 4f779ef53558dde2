#pragma once
// The program's own session commands that the windows' menus offer (open a session file, Connect,
// save the settings, About) and the offer to save the settings after a settings dialog. They live
// at the program's top (client/app), which installs them when its library is part of the program;
// the windows call them through here. A command that nobody installed is logged and does nothing
// else (SaveSessionAs then answers false).

#include <QString>
#include <functional>

struct SessionCommandOps
{
    std::function<void()> OpenSession;
    std::function<void()> ConnectToHost;
    std::function<void()> SaveSettings;
    std::function<bool()> SaveSessionAs; // true when the settings were saved under a new name
    std::function<void()> PromptSaveSettings;
    std::function<void()> ShowAbout; // the About box, modal
    // Logs the session off (the terminal window's closing, when the session says so).
    std::function<void()> Logoff;
    // The name of the host a connection goes to, with the address tried when they differ.
    std::function<QString()> ConnectTargetName;
};

SessionCommandOps &sessionCommands();

// The commands as the windows call them.
namespace session {
void OpenSession();
void ConnectToHost();
void SaveSettings();
bool SaveSessionAs();
void PromptSaveSettings();
void ShowAbout();
void Logoff();
QString ConnectTargetName(); // empty when not installed
} // namespace session
