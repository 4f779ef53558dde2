// The key-down and key-press rules of the terminal.

#include "MenuGlobals.h"
#include "TerminalKeyboard.h"

#include <gtest/gtest.h>

namespace {

// These are the modifier bits as combined in the shift argument, for example Ctrl | Alt.
constexpr int Shift = 1, Ctrl = 2, Alt = 4;

// The function-key strings are globals, so they are reset both before and after each test so that
// no test sees another's settings.
class KeyDown : public ::testing::Test
{
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }
};

// keyCodeAfter and shiftAfter are what TerminalKeyDown leaves in the arguments it was passed by
// reference. keyPad is 0 in the rows named "numeric" and 1 in those named "application".
struct Row
{
    const char *name;
    int keyCode;
    int shift;
    bool extended;
    int keyPad;
    int keyCodeAfter; // what the emulator then sees (0: nothing)
    int shiftAfter;
    const char *send;
    const char *command;
};

TEST_F(KeyDown, Table)
{
    // F1 to F12 are key codes 112 to 123, and each reads the string at index code minus 111. Any
    // modifier, not only Shift, reads gShiftFKey. The strings stored at index 13 prove that F13 is
    // never looked up.
    gFKey[5] = QStringLiteral("LIST^[13]");
    gShiftFKey[5] = QStringLiteral("SHIFTED");
    gFKey[12] = QStringLiteral("TWELVE");
    gFKey[13] = QStringLiteral("THIRTEEN"); // stored, never run from the keyboard
    gShiftFKey[13] = QStringLiteral("THIRTEEN");
    // A function key that has a command hands it back and clears the key code to 0, but keeps the
    // modifiers. Num Lock is always swallowed. In numeric mode, keypad keys become text to send.
    // In application mode, only *, - and + are still sent as text. Keypad / turns into main / with
    // Shift dropped. Only the extended Enter sends "\r".
    const Row rows[] = {
        {"F5 with a command", 116, 0, false, 0, 0, 0, "", "LIST^[13]"},
        {"Shift+F5", 116, Shift, false, 0, 0, Shift, "", "SHIFTED"},
        {"Ctrl+F5", 116, Ctrl, false, 1, 0, Ctrl, "", "SHIFTED"},
        {"Alt+F5", 116, Alt, false, 0, 0, Alt, "", "SHIFTED"},
        {"Ctrl+Alt+F5", 116, Ctrl | Alt, false, 0, 0, Ctrl | Alt, "", "SHIFTED"},
        {"F12 with a command", 123, 0, false, 0, 0, 0, "", "TWELVE"},
        {"F1 empty goes to the emulator", 112, 0, false, 0, 112, 0, "", ""},
        {"Shift+F12 empty goes to the emulator", 123, Shift, false, 1, 123, Shift, "", ""},
        {"F13 is never looked up", 124, 0, false, 0, 124, 0, "", ""},
        {"Shift+F16 is never looked up", 127, Shift, false, 0, 127, Shift, "", ""},
        {"Num Lock numeric", 144, 0, false, 0, 0, 0, "", ""},
        {"Num Lock application", 144, 0, false, 1, 0, 0, "", ""},
        {"keypad * numeric", 106, 0, false, 0, 0, 0, "*", ""},
        {"keypad * application", 106, 0, false, 1, 0, 0, "*", ""},
        {"keypad - application", 109, 0, false, 1, 0, 0, "-", ""},
        {"keypad + numeric", 107, Shift, false, 0, 0, Shift, "+", ""},
        {"keypad / becomes main /", 111, 0, true, 0, 191, 0, "", ""},
        {"Shift+keypad / becomes main / unshifted", 111, Shift, true, 1, 191, 0, "", ""},
        {"keypad 0 numeric", 96, 0, false, 0, 0, 0, "0", ""},
        {"keypad 7 numeric", 103, 0, false, 0, 0, 0, "7", ""},
        {"keypad 9 numeric", 105, 0, false, 0, 0, 0, "9", ""},
        {"keypad 7 application", 103, 0, false, 1, 103, 0, "", ""},
        {"keypad . numeric", 110, 0, false, 0, 0, 0, ".", ""},
        {"keypad . application", 110, 0, false, 1, 110, 0, "", ""},
        {"keypad Enter numeric", 13, 0, true, 0, 0, 0, "\r", ""},
        {"keypad Enter application", 13, 0, true, 1, 13, 0, "", ""},
        {"main Enter numeric", 13, 0, false, 0, 13, 0, "", ""},
        {"main 7", '7', 0, false, 0, '7', 0, "", ""},
        {"letter", 'A', Shift, false, 0, 'A', Shift, "", ""},
        {"main /", 191, 0, false, 0, 191, 0, "", ""},
        {"cursor up", 38, 0, true, 0, 38, 0, "", ""},
    };
    // The code and the modifiers are copied before each call because TerminalKeyDown rewrites them
    // in place.
    for (const Row &r : rows) {
        int keyCode = r.keyCode;
        int shift = r.shift;
        const KeyDownAction a = TerminalKeyDown(keyCode, shift, r.extended, r.keyPad);
        EXPECT_EQ(keyCode, r.keyCodeAfter) << r.name;
        EXPECT_EQ(shift, r.shiftAfter) << r.name;
        EXPECT_EQ(a.send, QString::fromLatin1(r.send)) << r.name;
        EXPECT_EQ(a.command, QString::fromLatin1(r.command)) << r.name;
    }
}

// Changing the returned command must not change gFKey. This proves the action holds its own copy
// of the string.
TEST_F(KeyDown, CommandIsACopyOfTheStoredString)
{
    gFKey[3] = QStringLiteral("X");
    int keyCode = 114, shift = 0;
    KeyDownAction a = TerminalKeyDown(keyCode, shift, false, 0);
    a.command += QStringLiteral("changed");
    EXPECT_EQ(gFKey[3], "X");
}

// When not connected, every key is ignored. Code 22 (Ctrl+V) pastes. Code 3 (Ctrl+C) copies only
// when something is selected, and is ignored otherwise. Any other non-empty data is sent,
// including byte 255.
TEST(KeyPress, Rules)
{
    const struct
    {
        const char *name;
        QString data;
        bool connected;
        int selLength;
        KeyPressAction action;
    } rows[] = {
        {"letter connected", QStringLiteral("a"), true, 0, KeyPressAction::Send},
        {"letter not connected", QStringLiteral("a"), false, 0, KeyPressAction::Ignore},
        {"escape sequence", QStringLiteral("\x1b[A"), true, 0, KeyPressAction::Send},
        {"Ctrl+V", QString(QChar(22)), true, 0, KeyPressAction::Paste},
        {"Ctrl+V not connected", QString(QChar(22)), false, 0, KeyPressAction::Ignore},
        {"Ctrl+C with a selection", QString(QChar(3)), true, 5, KeyPressAction::Copy},
        {"Ctrl+C without a selection", QString(QChar(3)), true, 0, KeyPressAction::Ignore},
        {"Ctrl+C not connected", QString(QChar(3)), false, 5, KeyPressAction::Ignore},
        {"empty data", QString(), true, 0, KeyPressAction::Ignore},
        {"byte 255", QString(QChar(255)), true, 0, KeyPressAction::Send},
    };
    for (const auto &r : rows)
        EXPECT_EQ(TerminalKeyPress(r.data, r.connected, r.selLength), r.action) << r.name;
}

} // namespace
