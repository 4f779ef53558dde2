// The terminal's keyboard rules around the emulator.
#include "TerminalKeyboard.h"

#include "MenuGlobals.h"

KeyDownAction TerminalKeyDown(int &keyCode, int &shift, bool extended, int keyPad)
{
    KeyDownAction action;
    // Part A: the first matching row, in both keypad modes.
    if (keyCode == vk::Divide) {
        // Keypad / becomes the main keyboard's slash key with no modifiers and is left to the
        // emulator.
        keyCode = vk::Oem2;
        shift = 0;
    } else if (keyCode >= vk::F1 && keyCode <= vk::F12) {
        const int n = keyCode - vk::F1 + 1;
        // F1 gives n 1 and F12 gives n 12, so both tables are read from index 1; any modifier bit,
        // alone or combined, selects the shifted table.
        const QString command = shift == 0 ? gFKey[n] : gShiftFKey[n];
        if (!command.isEmpty()) {
            action.command = command;
            keyCode = 0;
        }
    } else if (keyCode == vk::NumLock) {
        keyCode = 0;
    } else if (keyCode == vk::Multiply) {
        keyCode = 0;
        action.send = QStringLiteral("*");
    } else if (keyCode == vk::Subtract) {
        keyCode = 0;
        action.send = QStringLiteral("-");
    } else if (keyCode == vk::Add) {
        keyCode = 0;
        action.send = QStringLiteral("+");
    }
    // Part B: the numeric keypad, on the key code as part A left it.
    if (keyPad == 0) {
        if (keyCode >= vk::Numpad0 && keyCode <= vk::Numpad9) {
            action.send = QString(QChar('0' + keyCode - vk::Numpad0));
            keyCode = 0;
        } else if (keyCode == vk::Decimal) {
            keyCode = 0;
            action.send = QStringLiteral(".");
        } else if (keyCode == vk::Return && extended) {
            keyCode = 0;
            action.send = QString(QChar(13));
        }
    }
    return action;
}

KeyPressAction TerminalKeyPress(const QString &data, bool connected, int selLength)
{
    if (!connected || data.isEmpty())
        return KeyPressAction::Ignore;
    // Only the first character decides, and any other data is sent whole.
    switch (data.at(0).unicode()) {
    case 22:
        return KeyPressAction::Paste;
    case 3:
        return selLength > 0 ? KeyPressAction::Copy : KeyPressAction::Ignore;
    default:
        return KeyPressAction::Send;
    }
}
