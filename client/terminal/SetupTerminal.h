#pragma once
// Puts the session's terminal settings into the emulator (type, size, scroll-back, keypad and
// cursor-key modes, font, colours, pass-through printing, cursor) and sizes the terminal window
// and the emulator to the main window. Font and colour values are applied only when set; a value
// that is set but cannot be read (a font size that is no number, a colour that is no whole
// number) is logged and left as the emulator has it. Does nothing while the terminal window is
// not loaded; never connects, sends or asks anything.
void SetupTerminal();
