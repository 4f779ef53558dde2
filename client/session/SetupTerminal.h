#pragma once
// Puts the session's terminal settings into the emulator and sizes the terminal window and the
// emulator to the main window. Does nothing while the terminal window is not loaded.
void SetupTerminal();
