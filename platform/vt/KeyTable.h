#pragma once
// Keys become bytes here: the Windows virtual-key code and modifier bits that the terminal reports
// in its key-down event go in, the bytes a VT220 sends come out.
//
// Conventions of this terminal (the host is a Pick system used from PC keyboards):
// - F1..F4 send PF1..PF4 (SS3 P..S, ESC P..S in VT52 mode); F5..F20 send the VT220 codes
//   CSI 15 ~, 17 ~ .. 21 ~, 23 ~ .. 26 ~, 28 ~, 29 ~, 31 ~ .. 34 ~. Modifiers never change a
//   function, cursor or editing key (no xterm modifier forms).
// - Home and End are Find and Select (CSI 1 ~, CSI 4 ~); Insert, Delete, Page Up, Page Down are
//   Insert Here, Remove, Prev Screen, Next Screen. VT52 has no editing keys: they send nothing.
// - Backspace sends BS (8), Ctrl+Backspace DEL (127); Enter sends CR, CR LF in new-line mode.
// - Keypad in application mode: digits SS3 p..y, "." SS3 n, Enter SS3 M, "-" SS3 m,
//   "+" and separator SS3 l, Num Lock PF1, "/" PF2, "*" PF3 (VT52: ESC ? x and ESC P..R).
// - In 8-bit mode CSI and SS3 are the single bytes 0x9B and 0x8F.
// - Characters go out as single Latin-1 bytes; a character above U+00FF is not sent.

#include <QByteArray>
#include <QString>

namespace vk {
enum : int {
    Back = 8, Tab = 9, Clear = 12, Return = 13, Escape = 27, Space = 32,
    Prior = 33, Next = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
    Insert = 45, Delete = 46, Key0 = 48, Key9 = 57, KeyA = 65, KeyZ = 90,
    Numpad0 = 96, Numpad9 = 105, Multiply = 106, Add = 107, Separator = 108, Subtract = 109,
    Decimal = 110, Divide = 111, F1 = 112, F12 = 123, F20 = 131, NumLock = 144,
    Oem1 = 186, OemPlus = 187, OemComma = 188, OemMinus = 189, OemPeriod = 190, Oem2 = 191,
    Oem3 = 192, Oem4 = 219, Oem5 = 220, Oem6 = 221, Oem7 = 222, Packet = 231,
};
// Modifier bits of the key-down event.
enum : int { ShiftBit = 1, CtrlBit = 2, AltBit = 4 };
} // namespace vk

struct KeyModes {
    bool cursorKeysApp = false;
    bool keypadApp = false;
    bool vt52 = false;
    bool eightBit = false;
    bool newline = false;
};

namespace keytable {

// The bytes for a key. text is what the keyboard layout produced for it (empty when the key-down
// handler changed the key, or for keys without text); it is used for character keys, with the US
// layout of the key code as the fall-back. Empty when the key sends nothing.
QByteArray keyBytes(int keyCode, int shift, bool extended, const QString &text, const KeyModes &modes);

// The character the US layout gives a key code (shifted or not); 0 when it has none.
char usLayoutChar(int keyCode, bool shifted);

} // namespace keytable
