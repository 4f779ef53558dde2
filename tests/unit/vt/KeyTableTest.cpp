// Key in, bytes out: virtual-key code and modifiers in normal and application modes, 7-bit and
// 8-bit, VT52.

#include "KeyTable.h"

#include <gtest/gtest.h>

namespace {

// Each label stands for one combination of key modes that a table row is run under. EightBitApp is
// the only label with three flags: cursor keys, keypad and 8-bit. Vt52App sets VT52 and the
// application keypad but not the cursor-key mode.
enum Mode { Normal, CursorApp, KeypadApp, EightBit, EightBitApp, Vt52, Vt52App, NewLine };

// Every one of the five flags is assigned from a comparison, so anything not listed for a label is
// false. For example, Normal yields all five false, and KeypadApp yields only keypadApp true.
KeyModes modes(Mode m)
{
    KeyModes k;
    k.cursorKeysApp = m == CursorApp || m == EightBitApp;
    k.keypadApp = m == KeypadApp || m == EightBitApp || m == Vt52App;
    k.eightBit = m == EightBit || m == EightBitApp;
    k.vt52 = m == Vt52 || m == Vt52App;
    k.newline = m == NewLine;
    return k;
}

// One row of the table: the key event handed to keyBytes, the mode it is read under, and the bytes
// the terminal must send.
struct KeyCase {
    const char *name;
    int vk;
    // Modifier bits as the rows' names use them: 1 for Shift, 2 for Ctrl, 3 for both, and 6 on the
    // AltGr row.
    int shift;
    // The extended-key flag separates keys that share a code. For example, Return with true is the
    // keypad Enter, which becomes ESC O M in application keypad mode, while Return with false
    // stays a plain CR.
    bool extended;
    // The layout's text for the key, written as UTF-8. An empty string means the key gave no text,
    // so keyBytes must work from the key code and modifiers alone, as in ctrl_v_without_text and
    // changed_to_slash.
    const char *text;
    Mode mode;
    // The expected output. An empty value means the key sends nothing in that mode, such as Home
    // under VT52.
    QByteArray bytes;
};

// Built once, on first use, as a function-local static.
const std::vector<KeyCase> &keyCases()
{
    static const std::vector<KeyCase> cases = {
        // Cursor keys in each mode; modifiers never change them.
        {"up_normal", vk::Up, 0, true, "", Normal, "\x1b[A"},
        {"left_ctrl_shift_normal", vk::Left, 3, true, "", Normal, "\x1b[D"},
        {"down_app", vk::Down, 0, true, "", CursorApp, "\x1bOB"},
        {"right_8bit", vk::Right, 0, true, "", EightBit, "\x9b" "C"},
        {"right_8bit_app", vk::Right, 0, true, "", EightBitApp, "\x8f" "C"},
        {"up_vt52", vk::Up, 0, true, "", Vt52, "\x1b" "A"},
        // Editing keys: Home and End are Find and Select.
        {"home_find", vk::Home, 0, true, "", Normal, "\x1b[1~"},
        {"insert", vk::Insert, 0, true, "", Normal, "\x1b[2~"},
        {"delete_shift", vk::Delete, 1, true, "", Normal, "\x1b[3~"},
        {"end_select", vk::End, 0, true, "", Normal, "\x1b[4~"},
        {"page_up", vk::Prior, 0, true, "", EightBit, "\x9b" "5~"},
        {"page_down", vk::Next, 0, true, "", Normal, "\x1b[6~"},
        {"home_vt52_sends_nothing", vk::Home, 0, true, "", Vt52, ""},
        // Function keys F1..F20 as a VT220.
        {"f1_pf1", vk::F1, 0, false, "", Normal, "\x1bOP"},
        {"f4_pf4_8bit", vk::F1 + 3, 0, false, "", EightBit, "\x8fS"},
        {"f5", vk::F1 + 4, 0, false, "", Normal, "\x1b[15~"},
        {"f6", vk::F1 + 5, 0, false, "", Normal, "\x1b[17~"},
        {"f10", vk::F1 + 9, 0, false, "", Normal, "\x1b[21~"},
        {"f11", vk::F1 + 10, 0, false, "", Normal, "\x1b[23~"},
        {"f12_shift_no_modifier_form", vk::F1 + 11, 1, false, "", Normal, "\x1b[24~"},
        {"f13", vk::F1 + 12, 0, false, "", Normal, "\x1b[25~"},
        {"f14", vk::F1 + 13, 0, false, "", Normal, "\x1b[26~"},
        {"f15_help", vk::F1 + 14, 0, false, "", Normal, "\x1b[28~"},
        {"f16_do", vk::F1 + 15, 0, false, "", Normal, "\x1b[29~"},
        {"f17", vk::F1 + 16, 0, false, "", Normal, "\x1b[31~"},
        {"f20_8bit", vk::F20, 0, false, "", EightBit, "\x9b" "34~"},
        {"f2_vt52", vk::F1 + 1, 0, false, "", Vt52, "\x1bQ"},
        {"f6_vt52_nothing", vk::F1 + 5, 0, false, "", Vt52, ""},
        // Enter: main and keypad.
        {"enter", vk::Return, 0, false, "\r", Normal, "\r"},
        {"enter_newline_mode", vk::Return, 0, false, "\r", NewLine, "\r\n"},
        {"keypad_enter_numeric", vk::Return, 0, true, "\r", Normal, "\r"},
        {"keypad_enter_app", vk::Return, 0, true, "\r", KeypadApp, "\x1bOM"},
        {"main_enter_in_app_keypad", vk::Return, 0, false, "\r", KeypadApp, "\r"},
        {"keypad_enter_vt52_app", vk::Return, 0, true, "", Vt52App, "\x1b?M"},
        // Keypad digits and symbols.
        {"keypad7_numeric", vk::Numpad0 + 7, 0, false, "7", Normal, "7"},
        {"keypad7_app", vk::Numpad0 + 7, 0, false, "7", KeypadApp, "\x1bOw"},
        {"keypad0_app_8bit", vk::Numpad0, 0, false, "0", EightBitApp, "\x8fp"},
        {"keypad_point_app", vk::Decimal, 0, false, ".", KeypadApp, "\x1bOn"},
        {"keypad_point_comma_layout_numeric", vk::Decimal, 0, false, ",", Normal, "."},
        {"keypad_point_comma_layout_app", vk::Decimal, 0, false, ",", KeypadApp, "\x1bOn"},
        {"keypad_minus_app", vk::Subtract, 0, false, "-", KeypadApp, "\x1bOm"},
        {"keypad_plus_app_comma", vk::Add, 0, false, "+", KeypadApp, "\x1bOl"},
        {"numlock_app_pf1", vk::NumLock, 0, false, "", KeypadApp, "\x1bOP"},
        {"numlock_numeric_nothing", vk::NumLock, 0, false, "", Normal, ""},
        {"keypad_divide_numeric", vk::Divide, 0, true, "/", Normal, "/"},
        {"keypad3_vt52_app", vk::Numpad0 + 3, 0, false, "3", Vt52App, "\x1b?s"},
        // Other keys.
        {"backspace", vk::Back, 0, false, "\b", Normal, "\b"},
        {"ctrl_backspace_delete", vk::Back, 2, false, "", Normal, "\x7f"},
        {"tab", vk::Tab, 0, false, "\t", Normal, "\t"},
        {"shift_tab", vk::Tab, 1, false, "", Normal, "\t"},
        {"escape", vk::Escape, 0, false, "\x1b", Normal, "\x1b"},
        // Characters: layout text as Latin-1 bytes, never UTF-8; Ctrl makes controls.
        {"letter", 'A', 0, false, "a", Normal, "a"},
        {"shifted_letter", 'A', 1, false, "A", Normal, "A"},
        {"latin1_letter", vk::Packet, 0, false, "\u00e9", Normal, "\xe9"},
        {"latin1_thorn", vk::Packet, 0, false, "\u00fe", EightBit, "\xfe"},
        {"beyond_latin1_refused", vk::Packet, 0, false, "\u20ac", Normal, ""},
        {"ctrl_c", 'C', 2, false, "\x03", Normal, "\x03"},
        {"ctrl_v_without_text", 'V', 2, false, "", Normal, "\x16"},
        {"ctrl_bracket_escape", vk::Oem4, 2, false, "", Normal, "\x1b"},
        {"ctrl_space_nul", vk::Space, 2, false, "", Normal, QByteArray(1, '\0')},
        {"altgr_character", 'Q', 6, false, "@", Normal, "@"},
        // A key the key-down handler changed has no text: the US layout gives its character.
        {"changed_to_slash", vk::Oem2, 0, false, "", Normal, "/"},
        {"changed_to_shifted_digit", '8', 1, false, "", Normal, "*"},
    };
    return cases;
}

// Parameterised over KeyCase with no setup of its own, because keyBytes needs no terminal.
class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, Bytes)
{
    const KeyCase &c = GetParam();
    const QByteArray out = keytable::keyBytes(c.vk, c.shift, c.extended, QString::fromUtf8(c.text), modes(c.mode));
    // Both sides are compared as spaced hex, so a failure shows NUL, ESC and bytes from 0x80 up as
    // readable pairs rather than raw bytes.
    EXPECT_EQ(out.toHex(' '), c.bytes.toHex(' '));
}

// Each test is named after its row, so every name must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, ::testing::ValuesIn(keyCases()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
