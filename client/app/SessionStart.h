#pragma once
// Start-up and the opening of a host session: the procedures of the ways into a session, the
// saving of its settings, and the program's end. Every procedure works on the shared session
// values of MenuGlobals.h.

#include <QString>
#include <functional>

// Start-up with the program's command line (its arguments joined by blanks).
void Main();
void Main(const QString &commandLine);

// Chooses the session file (command line, or the Open dialog when gCommandLine is empty), reads
// it and applies it to the program title and the main window. gSettingsFile is empty when no
// file was chosen.
void OpenSession();

// Gets the log-on data (the settings' automatic log-on, or the Connect dialog) and asks the
// terminal window's connection to connect; gLoginReady tells whether it did.
void ConnectToHost();

// The address a connection goes to: the [AUTOIP] address when the host name is its alias, else
// the host name. ConnectTargetName names both when they differ ("alias (address)"), for messages.
QString ConnectAddress();
QString ConnectTargetName();

// The Save As dialog for a session file: gSettingsFile becomes the chosen path. Writes nothing.
// False when the dialog was cancelled.
bool SaveSessionAs();

// Writes the settings to the current file, asking for a name first when there is none.
void SaveSettings();

// Asks whether to save changed settings, then asks for the file and saves.
void PromptSaveSettings();

// Start > Telnet Session of the main window: Open dialog, log-on, terminal window.
void StartTelnetSession();

// Shows the terminal window, lets pending events run, and applies the terminal settings.
void ShowTerminal();

// Ends the program at once (single-session rule, the main window's close): leaves the event
// loop when it runs, else exits. Tests install a recorder; an empty function
// puts the real exit back.
void EndProgram();
void SetProgramEnd(std::function<void()> handler);
