/*
 * Turns one key-down into the bytes a VT220 sends. keyBytes tries the keys with fixed meanings
 * first (function, cursor and editing keys, Backspace, Tab, Escape, Enter, Num Lock), then the
 * application keypad, then Ctrl combinations, then the layout's text, and last the US layout of
 * the key code. The helpers in the unnamed namespace each build one family of sequences from
 * KeyModes, choosing between the VT52 form, the 7-bit ESC form and the single 8-bit C1 byte.
 * Nothing is kept between calls: each answer follows from the key code, modifier bits, text and
 * modes passed in.
 */
#include "KeyTable.h"

#include "VtLog.h"

namespace keytable {

namespace {

// Builds CSI followed by rest. In 8-bit mode CSI is the single byte 0x9B, otherwise ESC [; rest
// "A" gives ESC [ A or 0x9B A.
QByteArray csi(const KeyModes &m, const char *rest)
{
    return (m.eightBit ? QByteArray("\x9b") : QByteArray("\x1b[")) + rest;
}

// SS3 followed by one final character, as 0x8F or ESC O. The PF keys, application cursor keys and
// application keypad all use it.
QByteArray ss3(const KeyModes &m, char c)
{
    QByteArray b = m.eightBit ? QByteArray("\x8f") : QByteArray("\x1bO");
    b += c;
    return b;
}

// n counts from F1 = 0, and the caller keeps it in 0..19. The first four table entries are null
// because F1..F4 never reach the table: they become PF1..PF4 as 'P' + n, so F3 (n 2) gives 'R',
// which is SS3 R, or ESC R in VT52. Keys from F5 up have no VT52 form and send nothing in that
// mode.
QByteArray functionKey(int n, const KeyModes &m)
{
    static const char *const codes[] = {nullptr, nullptr, nullptr, nullptr, "15~", "17~", "18~",
                                        "19~",   "20~",   "21~",   "23~",   "24~", "25~", "26~",
                                        "28~",   "29~",   "31~",   "32~",   "33~", "34~"};
    if (n < 4) {
        const char pf = char('P' + n);
        if (m.vt52)
            return QByteArray("\x1b") + pf;
        return ss3(m, pf);
    }
    if (m.vt52)
        return {};
    return csi(m, codes[n]);
}

// c is the final letter A..D. VT52 mode comes before the cursor-key mode, so Up in VT52 is ESC A
// even when cursorKeysApp is set. In normal mode c is passed to csi() through a one-character
// string.
QByteArray cursorKey(char c, const KeyModes &m)
{
    if (m.vt52)
        return QByteArray("\x1b") + c;
    if (m.cursorKeysApp)
        return ss3(m, c);
    return csi(m, QByteArray(1, c).constData());
}

QByteArray editingKey(const char *code, const KeyModes &m)
{
    if (m.vt52)
        return {};
    return csi(m, code);
}

QByteArray enter(const KeyModes &m) { return m.newline ? QByteArray("\r\n") : QByteArray("\r"); }

// Keypad key in application mode: the final character of its SS3 form (VT52: ESC ? x).
QByteArray keypadApp(char c, const KeyModes &m)
{
    if (m.vt52)
        return QByteArray("\x1b?") + c;
    return ss3(m, c);
}

QByteArray pf(int n, const KeyModes &m)
{
    const char c = char('P' + n);
    if (m.vt52)
        return QByteArray("\x1b") + c;
    return ss3(m, c);
}

// Ctrl with a character key: the C0 control a VT220 keyboard makes, or -1.
int controlCode(int keyCode)
{
    // Letter key codes are their ASCII capitals, so A (65) gives 1 and Z (90) gives 26.
    if (keyCode >= vk::KeyA && keyCode <= vk::KeyZ)
        return keyCode - vk::KeyA + 1;
    // The digit row follows the VT220 keyboard: Ctrl+2 is NUL, Ctrl+3 to Ctrl+7 give 27 to 31, and
    // Ctrl+8 gives DEL. The punctuation keys give the same codes as their US characters, so Oem4
    // ([) gives 27 as Ctrl+[ does.
    switch (keyCode) {
    case vk::Space: case '2': return 0;
    case vk::Oem4: case '3': return 27;
    case vk::Oem5: case '4': return 28;
    case vk::Oem6: case '5': return 29;
    case vk::Oem3: case '6': return 30;
    case vk::Oem2: case vk::OemMinus: case '7': return 31;
    case '8': return 127;
    default: return -1;
    }
}

} // namespace

// Virtual-key codes for letters and digits equal ASCII capitals and digits. An unshifted letter
// therefore adds 32 (65 'A' becomes 97 'a'). A shifted digit indexes the US shifted row: Key2 (50)
// is index 2, which is '@'. Keypad digits ignore Shift.
char usLayoutChar(int k, bool shifted)
{
    if (k >= vk::KeyA && k <= vk::KeyZ)
        return char(shifted ? k : k + 32);
    if (k >= vk::Key0 && k <= vk::Key9)
        return shifted ? ")!@#$%^&*("[k - vk::Key0] : char(k);
    if (k >= vk::Numpad0 && k <= vk::Numpad9)
        return char('0' + k - vk::Numpad0);
    switch (k) {
    case vk::Space: return ' ';
    case vk::Oem1: return shifted ? ':' : ';';
    case vk::OemPlus: return shifted ? '+' : '=';
    case vk::OemComma: return shifted ? '<' : ',';
    case vk::OemMinus: return shifted ? '_' : '-';
    case vk::OemPeriod: return shifted ? '>' : '.';
    case vk::Oem2: return shifted ? '?' : '/';
    case vk::Oem3: return shifted ? '~' : '`';
    case vk::Oem4: return shifted ? '{' : '[';
    case vk::Oem5: return shifted ? '|' : '\\';
    case vk::Oem6: return shifted ? '}' : ']';
    case vk::Oem7: return shifted ? '"' : '\'';
    case vk::Multiply: return '*';
    case vk::Add: return '+';
    case vk::Subtract: return '-';
    case vk::Decimal: return '.';
    case vk::Divide: return '/';
    default: return 0;
    }
}

// Order decides the result: a key handled by the fixed switch never reaches the keypad or
// character paths.
QByteArray keyBytes(int k, int shift, bool extended, const QString &text, const KeyModes &m)
{
    const bool ctrl = shift & vk::CtrlBit;
    const bool alt = shift & vk::AltBit;
    // Keys with fixed meanings first.
    if (k >= vk::F1 && k <= vk::F20)
        return functionKey(k - vk::F1, m);
    // Only Backspace looks at a modifier here, so Shift+Up or Ctrl+Home send the same bytes as the
    // bare key.
    switch (k) {
    case vk::Up: return cursorKey('A', m);
    case vk::Down: return cursorKey('B', m);
    case vk::Right: return cursorKey('C', m);
    case vk::Left: return cursorKey('D', m);
    case vk::Home: return editingKey("1~", m);
    case vk::Insert: return editingKey("2~", m);
    case vk::Delete: return editingKey("3~", m);
    case vk::End: return editingKey("4~", m);
    case vk::Prior: return editingKey("5~", m);
    case vk::Next: return editingKey("6~", m);
    case vk::Back: return ctrl ? QByteArray("\x7f") : QByteArray("\b");
    case vk::Tab: return QByteArray("\t");
    case vk::Escape: return QByteArray("\x1b");
    // extended Return is the keypad Enter (virtualKey sets the flag for Qt::Key_Enter). It sends
    // SS3 M only in application keypad mode; otherwise it acts as the main Enter.
    case vk::Return:
        if (extended && m.keypadApp)
            return keypadApp('M', m);
        return enter(m);
    // Num Lock is PF1 in application keypad mode and sends nothing otherwise.
    case vk::NumLock:
        return m.keypadApp ? pf(0, m) : QByteArray();
    case vk::Clear:
        return {};
    case vk::Decimal:
        // The VT220 keypad's period key, whatever character the layout puts on the PC's key.
        if (!m.keypadApp && !ctrl && !alt)
            return QByteArray(".");
        // With the keypad in application mode, or with Ctrl or Alt held, Decimal goes on to the
        // keypad table or to the character paths below.
        break;
    default:
        break;
    }
    // Keypad digits map onto p..y: Numpad0 (96) gives 'p' and Numpad9 (105) gives 'y'. Keys not
    // listed here fall through to the character paths even in application mode.
    if (m.keypadApp) {
        if (k >= vk::Numpad0 && k <= vk::Numpad9)
            return keypadApp(char('p' + k - vk::Numpad0), m);
        switch (k) {
        case vk::Decimal: return keypadApp('n', m);
        case vk::Subtract: return keypadApp('m', m);
        case vk::Add: case vk::Separator: return keypadApp('l', m);
        case vk::Divide: return pf(1, m);
        case vk::Multiply: return pf(2, m);
        default: break;
        }
    }
    // Character keys. Ctrl makes a control character unless AltGr (Ctrl+Alt) typed a character.
    if (ctrl && !(alt && !text.isEmpty() && text.at(0).unicode() >= 0x20)) {
        // This branch is skipped for Ctrl+Alt when the layout produced a printable character
        // (AltGr), which then goes out as text.
        const int c = controlCode(k);
        if (c >= 0)
            return QByteArray(1, char(c));
        // When controlCode has no entry, a layout text that is itself a single C0 control is sent
        // as it is. Otherwise Ctrl with this key sends nothing.
        if (text.size() == 1 && text.at(0).unicode() < 0x20)
            return QByteArray(1, char(text.at(0).unicode()));
        return {};
    }
    // Every character must fit in one Latin-1 byte. One character above U+00FF makes the whole key
    // send nothing (and is logged), rather than sending part of the text.
    if (!text.isEmpty()) {
        QByteArray out;
        out.reserve(text.size());
        for (QChar ch : text) {
            if (ch.unicode() > 0xFF) {
                qCInfo(lcVt) << "character outside the 8-bit set not sent:" << Qt::hex << ch.unicode();
                return {};
            }
            out.push_back(char(ch.unicode()));
        }
        return out;
    }
    // This is the fall-back when the layout gave no text or the key-down handler changed the key:
    // the US layout of the key code, shifted when the Shift bit is set.
    const char c = usLayoutChar(k, shift & vk::ShiftBit);
    if (c)
        return QByteArray(1, c);
    return {};
}

} // namespace keytable
