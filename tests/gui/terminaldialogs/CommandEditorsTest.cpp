// The command-button editor and the function-key editor.
#include "MenuGlobals.h"
#include "UiServices.h"
#include "frmButtons.h"
#include "frmFunk.h"
#include "mdiMain.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Fixture shared by both editors. Each test starts from reset globals with known commands,
// captions and key strings. Message boxes and file requests go to the scripted UI, where a test
// can answer them and read them back.
class CommandEditors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        InitDelimiters();
        services::setUi(&ui);
        // Fills all 16 buttons and keys with distinct values, so a test can tell which slot a box
        // loaded from or stored to. For i = 3 the command is "CMD3^[13]", the caption "B3", and
        // the keys "F4^[13]" and "SF4^[13]". Key slots are 1-based, so gFKey[0] and gFKey[17] are
        // never filled here.
        for (int i = 0; i < 16; ++i) {
            gButtonCommand[i] = QStringLiteral("CMD%1^[13]").arg(i);
            mdiMain::instance().cmdButton[i]->setText(QStringLiteral("B%1").arg(i));
            gFKey[i + 1] = QStringLiteral("F%1^[13]").arg(i + 1);
            gShiftFKey[i + 1] = QStringLiteral("SF%1^[13]").arg(i + 1);
        }
    }
    void TearDown() override
    {
        // Unloading drops the main-window instance whose buttons the dialogs wrote captions into,
        // so the next test builds a fresh one.
        mdiMain::unload();
        services::setUi(nullptr);
        ResetGlobals();
    }

    services::ScriptedUi ui;
};

TEST_F(CommandEditors, ButtonsLoadEditAndStore)
{
    // The one queued answer is for the save prompt that OK raises. No leaves the settings file
    // alone, which the empty fileRequests check confirms.
    ui.boxAnswers = {services::MsgResult::No};
    frmButtons dialog;
    EXPECT_EQ(dialog.windowTitle(), "Define Command Buttons");
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(dialog.Label1[i]->text(), QStringLiteral("Button %1").arg(i + 1));
        EXPECT_EQ(dialog.txtButton[i]->text(), gButtonCommand[i]);
        EXPECT_EQ(dialog.txtBtnLabel[i]->text(), QStringLiteral("B%1").arg(i));
    }
    dialog.txtButton[0]->setText(QStringLiteral("LIST CUSTOMERS^[13]"));
    dialog.txtBtnLabel[0]->setText(QStringLiteral("Customers"));
    // Clearing a caption empties the main-window button but leaves its command in
    // gButtonCommand[15].
    dialog.txtBtnLabel[15]->clear();
    // An unknown caret code is stored exactly as typed: the button editor accepts it at OK.
    dialog.txtButton[9]->setText(QStringLiteral("^[999]not checked"));
    dialog.cmdOK->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(gButtonCommand[0], "LIST CUSTOMERS^[13]");
    EXPECT_EQ(gButtonCommand[9], "^[999]not checked");
    EXPECT_EQ(gButtonCommand[15], "CMD15^[13]") << "an emptied caption keeps the command";
    mdiMain &main = mdiMain::instance();
    EXPECT_EQ(main.cmdButton[0]->text(), "Customers");
    EXPECT_EQ(main.cmdButton[15]->text(), "");
    EXPECT_EQ(main.cmdButton[1]->text(), "B1");
    EXPECT_EQ(ui.boxTexts(), QStringList{"Save current settings?"});
    EXPECT_TRUE(ui.fileRequests.empty());
}

TEST_F(CommandEditors, CancelAndTheWindowFrameStoreNothing)
{
    // Way 0 is the Cancel button, way 1 is File > Exit and way 2 is closing the window frame. Each
    // way must reject the dialog and leave every global and caption as set up, without any message
    // box.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        frmButtons buttons;
        frmFunk keys;
        buttons.show();
        keys.show();
        // The edits touch button 3 and the first and last key boxes, F1 and Shift+F16, so a store
        // from any of them would show in the checks below.
        buttons.txtButton[3]->setText(QStringLiteral("changed"));
        buttons.txtBtnLabel[3]->setText(QStringLiteral("changed"));
        keys.txtFunk[0]->setText(QStringLiteral("changed"));
        keys.txtFunk[31]->setText(QStringLiteral("changed"));
        if (way == 0) {
            buttons.cmdCancel->click();
            keys.cmdCancel->click();
        } else if (way == 1) {
            buttons.mnuFileExit->trigger();
            keys.mnuFileExit->trigger();
        } else {
            buttons.close();
            keys.close();
        }
        EXPECT_EQ(buttons.result(), QDialog::Rejected);
        EXPECT_EQ(gButtonCommand[3], "CMD3^[13]");
        EXPECT_EQ(mdiMain::instance().cmdButton[3]->text(), "B3");
        EXPECT_EQ(gFKey[1], "F1^[13]");
        EXPECT_EQ(gShiftFKey[16], "SF16^[13]");
        EXPECT_TRUE(ui.boxes.empty());
    }
}

TEST_F(CommandEditors, FunctionKeyBoxesMapToF1ToF16ThenShiftF1ToShiftF16)
{
    frmFunk dialog;
    EXPECT_EQ(dialog.windowTitle(), "Function Key Mapping");
    // Boxes 0 to 15 show F1 to F16, and boxes 16 to 31 show Shift+F1 to Shift+F16. For k = 16 the
    // expected text is "SF1^[13]" because k - 15 = 1. Each box then gets "new<k>", so after saving
    // gFKey[i] holds new(i-1) and gShiftFKey[i] holds new(i+15).
    for (int k = 0; k < 32; ++k) {
        const QString expected =
            k < 16 ? QStringLiteral("F%1^[13]").arg(k + 1) : QStringLiteral("SF%1^[13]").arg(k - 15);
        EXPECT_EQ(dialog.txtFunk[k]->text(), expected) << k;
        dialog.txtFunk[k]->setText(QStringLiteral("new%1").arg(k));
    }
    // File > Save accepts the dialog just as OK does.
    dialog.mnuFileSave->trigger();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    for (int i = 1; i <= 16; ++i) {
        EXPECT_EQ(gFKey[i], QStringLiteral("new%1").arg(i - 1));
        EXPECT_EQ(gShiftFKey[i], QStringLiteral("new%1").arg(i + 15));
    }
    EXPECT_TRUE(gFKey[0].isEmpty());
    EXPECT_TRUE(gFKey[17].isEmpty());
    EXPECT_TRUE(ui.boxes.empty()) << "the function-key editor never asks to save";
}

TEST_F(CommandEditors, InsertTypesTheCaretCodeAtTheCaretOfTheFocusedBox)
{
    frmButtons buttons;
    frmFunk keys;
    // Each case places the caret, or a selection when selectFrom is not negative, in one box and
    // triggers one Insert item. The code goes in at the caret and replaces any selection. For
    // example, "xxNOTEPAD" with its first two letters selected becomes "^[DOS]NOTEPAD".
    struct Case
    {
        const char *name;
        CommandEditor *editor;
        QLineEdit *box;
        QAction *item;
        QString text;
        int caret, selectFrom, selectLength;
        QString expected;
    } cases[] = {
        {"return in the middle", &buttons, buttons.txtButton[2], buttons.mnuInsertReturn, "LISTX", 4, -1, 0,
         "LIST^[13]X"},
        {"escape at the end", &buttons, buttons.txtButton[2], buttons.mnuInsertEscape, "AB", 2, -1, 0, "AB^[27]"},
        {"dos over a selection", &buttons, buttons.txtButton[5], buttons.mnuInsertDos, "xxNOTEPAD", 0, 0, 2,
         "^[DOS]NOTEPAD"},
        {"into a caption box too", &buttons, buttons.txtBtnLabel[0], buttons.mnuInsertReturn, "Cap", 0, -1, 0,
         "^[13]Cap"},
        {"function key box", &keys, keys.txtFunk[20], keys.mnuInsertReturn, "WHO", 3, -1, 0, "WHO^[13]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The editor is shown so that setFocus gives the box real focus, which the Insert items
        // act on.
        c.editor->show();
        c.box->setText(c.text);
        c.box->setFocus();
        c.box->setCursorPosition(c.caret);
        if (c.selectFrom >= 0)
            c.box->setSelection(c.selectFrom, c.selectLength);
        c.item->trigger();
        EXPECT_EQ(c.box->text(), c.expected);
    }
    // The two editors label the same items differently: the button editor has two spaces before
    // the code, and the two spell "Dos" and "DOS".
    EXPECT_EQ(buttons.mnuInsertReturn->text(), "&Return  ^[13]");
    EXPECT_EQ(keys.mnuInsertReturn->text(), "&Return ^[13]");
    EXPECT_EQ(buttons.mnuInsertDos->text(), "&Dos Command ^[DOS]");
    EXPECT_EQ(keys.mnuInsertDos->text(), "&DOS Command ^[DOS]");

    // With the focus on a button nothing is typed anywhere.
    buttons.cmdOK->setFocus();
    const QString before = buttons.txtButton[2]->text();
    buttons.mnuInsertEscape->trigger();
    EXPECT_EQ(buttons.txtButton[2]->text(), before);
}

TEST_F(CommandEditors, ACommandTheHostCannotTakeAndACaptionTheFileCannotKeepAreRefused)
{
    frmFunk dialog;
    dialog.show();
    // The euro sign is not Latin-1, so the function-key editor refuses it at OK. The dialog stays
    // open, one box quotes the text, and F5 (box 4) keeps its value.
    dialog.txtFunk[4]->setText(QStringLiteral("price \u20ac"));
    dialog.cmdOK->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("price \u20ac")));
    EXPECT_EQ(gFKey[5], "F5^[13]");

    // A caption never goes to the host, but it is kept in the session file, which holds Latin-1
    // only: it is refused at OK instead of failing the save and being gone at the next start.
    ui.boxes.clear();
    frmButtons buttons;
    buttons.show();
    buttons.txtButton[0]->setText(QStringLiteral("NEW^[13]"));
    buttons.txtBtnLabel[0]->setText(QStringLiteral("Price \u20ac"));
    // Only the caption is wrong here, yet the valid command in box 0 is not stored either: the
    // whole dialog is checked before anything is written.
    buttons.cmdOK->click();
    EXPECT_TRUE(buttons.isVisible());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.contains(QLatin1String("session file"))) << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("Price \u20ac")));
    EXPECT_EQ(mdiMain::instance().cmdButton[0]->text(), "B0");
    EXPECT_EQ(gButtonCommand[0], "CMD0^[13]");

    // Latin-1 letters are kept.
    ui.boxAnswers = {services::MsgResult::No};
    buttons.txtBtnLabel[0]->setText(QStringLiteral("Pr\u00e9f\u00e9r\u00e9"));
    // With the refusal gone, OK reaches the save prompt, which takes the No queued just above.
    buttons.cmdOK->click();
    EXPECT_EQ(buttons.result(), QDialog::Accepted);
    EXPECT_EQ(mdiMain::instance().cmdButton[0]->text(), QStringLiteral("Pr\u00e9f\u00e9r\u00e9"));
}

TEST_F(CommandEditors, AStringLongerThanTheSessionFileKeepsIsRefused)
{
    // The session file gives back 254 characters of a key: a longer string would be cut at the
    // next start.
    const QString kept(254, QLatin1Char('K'));
    const QString tooLong = QString(254, QLatin1Char('L')) + QStringLiteral("^[13]");
    {
        frmFunk dialog;
        dialog.show();
        dialog.txtFunk[4]->setText(tooLong);
        // Box 20 is Shift+F5 (20 - 15 = 5), so once the dialog accepts, F5 and Shift+F5 both hold
        // the 254-character string.
        dialog.txtFunk[20]->setText(kept);
        dialog.cmdOK->click();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_TRUE(ui.boxes[0].text.contains(QLatin1String("254 characters")))
            << ui.boxes[0].text.toStdString();
        EXPECT_EQ(gFKey[5], "F5^[13]");

        // Retyping box 4 within the limit lets the same dialog accept. No answer is queued because
        // this editor never asks to save.
        dialog.txtFunk[4]->setText(kept);
        dialog.cmdOK->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(gFKey[5], kept);
        EXPECT_EQ(gShiftFKey[5], kept);
    }
    ui.boxes.clear();
    ui.boxAnswers = {services::MsgResult::No};
    frmButtons buttons;
    buttons.show();
    buttons.txtButton[1]->setText(tooLong);
    buttons.cmdOK->click();
    EXPECT_TRUE(buttons.isVisible());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(gButtonCommand[1], "CMD1^[13]");
    // The caption is stored in the file as well.
    buttons.txtButton[1]->setText(kept);
    // A valid command with a 259-character caption is also refused. This adds the second message
    // box, and the main-window caption stays "B1".
    buttons.txtBtnLabel[1]->setText(tooLong);
    buttons.cmdOK->click();
    EXPECT_TRUE(buttons.isVisible());
    EXPECT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(mdiMain::instance().cmdButton[1]->text(), "B1");
}

} // namespace
