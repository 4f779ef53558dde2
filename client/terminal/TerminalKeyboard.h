#pragma once
// The terminal's keyboard rules around the emulator VT2201: which keys the client serves itself
// before the emulator sees them (function-key commands, the numeric keypad, Num Lock), and what
// happens to the strings that the emulator wants to send. Key codes are Windows virtual-key
// codes; the modifier bits are 1 Shift, 2 Ctrl, 4 Alt.
//
// Both rules are pure: they say what to do, the terminal window does it.

#include "KeyTable.h" // vk:: virtual-key codes

#include <QString>

struct KeyDownAction
{
    QString command; // a function key's command string to run (RunCommand), or empty
    QString send;    // text to send to the host directly (never echoed), or empty
};

// The key-down rule. keyCode and shift may be changed: keyCode 0 means the emulator ignores the
// key; another value is handled by the emulator as that key. keyPad is gKeyPad (0 numeric,
// 1 application keypad). Function keys F1..F12 look up gFKey (no modifier) or gShiftFKey (any
// modifier); an empty command leaves the key to the emulator.
KeyDownAction TerminalKeyDown(int &keyCode, int &shift, bool extended, int keyPad);

enum class KeyPressAction {
    Ignore, // not connected, empty data, or Ctrl+C without a selection: nothing at all
    Paste,  // Ctrl+V: the clipboard's text goes to the host instead
    Copy,   // Ctrl+C with a selection: the selection saved at the last click goes to the clipboard
    Send,   // the data goes to the host (and, with local echo, to the screen)
};

// The key-press rule for data the emulator wants to send. Character 3 is never sent from the
// keyboard.
KeyPressAction TerminalKeyPress(const QString &data, bool connected, int selLength);
