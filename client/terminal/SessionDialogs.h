#pragma once
// Installs the session's own dialogs behind the terminal window's menus (Terminal Settings,
// Command Buttons, Bookmarks) into documentWindows().

void InstallSessionDialogs();
