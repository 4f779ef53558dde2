// The terminal settings dialog and the log-on settings dialog against a recording emulator.
#include "DocumentWindows.h"
#include "MenuGlobals.h"
#include "ModalSteps.h"
#include "TerminalEmulator.h"
#include "UiServices.h"
#include "frmAdvTerm.h"
#include "frmFunk.h"
#include "frmTerm.h"
#include "mdiMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// An emulator that keeps its state and records every change made to it.
class RecordingEmulator : public TerminalEmulator
{
public:
    // Defaults that the getters return until a test overrides them. The dialog reads them when it
    // opens.
    int type = 4, cols = 0, rows = 24, keypad = 0, cursorKeys = 0;
    VTFont font{QStringLiteral("DejaVu Sans Mono"), 10, false, false};
    int back = 0, fore = 0xC0C0C0, bold = 0xFFFFFF;
    // Every setter appends "Name=value" here in call order. A test can then check which settings
    // OK applied and in what order; an empty list means nothing was applied.
    QStringList sets;

    int TermType() const override { return type; }
    // The type arrives as text and is kept as its toInt value, so text that is not a number leaves
    // type 0.
    void setTermType(const QString &t) override { type = t.toInt(), sets << "TermType=" + t; }
    int Cols() const override { return cols; }
    void setCols(int c) override { cols = c, sets << QStringLiteral("Cols=%1").arg(c); }
    int Rows() const override { return rows; }
    void setRows(int r) override { rows = r, sets << QStringLiteral("Rows=%1").arg(r); }
    // Buffer rows and print pass-through are only recorded; no getter returns them.
    void setBufferRows(int r) override { sets << QStringLiteral("BufferRows=%1").arg(r); }
    int Keypad() const override { return keypad; }
    void setKeypad(int m) override { keypad = m, sets << QStringLiteral("Keypad=%1").arg(m); }
    int CursorKeys() const override { return cursorKeys; }
    void setCursorKeys(int m) override { cursorKeys = m, sets << QStringLiteral("CursorKeys=%1").arg(m); }
    VTFont Font() const override { return font; }
    void setFont(const VTFont &f) override
    {
        font = f;
        sets << QStringLiteral("Font=%1,%2,%3,%4").arg(f.Name).arg(f.Size).arg(f.Bold).arg(f.Italic);
    }
    int BackColor() const override { return back; }
    void setBackColor(int c) override { back = c, sets << QStringLiteral("BackColor=%1").arg(c); }
    int ForeColor() const override { return fore; }
    void setForeColor(int c) override { fore = c, sets << QStringLiteral("ForeColor=%1").arg(c); }
    int BoldColor() const override { return bold; }
    void setBoldColor(int c) override { bold = c, sets << QStringLiteral("BoldColor=%1").arg(c); }
    void setPrintPassthrough(bool on) override { sets << QStringLiteral("PrintPassthrough=%1").arg(on); }
};

// Fixture whose stored settings differ from the emulator's defaults. This lets a test tell whether
// the dialog read a value from the emulator (type, columns, rows) or from the globals (buffer
// rows, echo, caption).
class TerminalSettingsDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        InitDelimiters();
        services::setUi(&ui);
        // Resetting the document-window hooks keeps a SetMenuAutoSize callback installed by one
        // test from running in the next.
        documentWindows() = DocumentWindowOps();
        gMainCaption = QStringLiteral("Plant");
        gTermType = QStringLiteral("1");
        gColumns = 1;
        gRows = 50;
        gBufferRows = 300;
        gLocalEcho = 1;
        // The title is "<caption> - pick1", so renaming the caption to "Factory" later must give
        // "Factory - pick1".
        mdiMain::instance().setWindowTitle(QStringLiteral("Plant - pick1"));
    }
    void TearDown() override
    {
        mdiMain::unload();
        documentWindows() = DocumentWindowOps();
        services::setUi(nullptr);
        ResetGlobals();
    }

    services::ScriptedUi ui;
    RecordingEmulator vt;
};

TEST_F(TerminalSettingsDialog, OpeningShowsTheLiveEmulatorAndTheStoredSettings)
{
    vt.type = 3;
    vt.cols = 1;
    vt.rows = 30;
    vt.keypad = 1;
    vt.font = {QStringLiteral("Courier"), 10.5, true, false};
    vt.back = 0x800000;
    // Type 3 shows as list row 2 (row = type - 1), and columns value 1 shows as "132". Back colour
    // 0x800000 appears as QColor(0, 0, 0x80) because the integer keeps red in the low byte and
    // blue in the high byte.
    frmTerm dialog(vt);

    EXPECT_EQ(dialog.lstTermTypes->count(), 5);
    EXPECT_EQ(dialog.lstTermTypes->item(0)->text(), "No Emulation");
    EXPECT_EQ(dialog.lstTermTypes->item(4)->text(), "VT220 8-bit");
    EXPECT_EQ(dialog.lstTermTypes->currentRow(), 2);
    EXPECT_EQ(dialog.cboCols->currentText(), "132");
    EXPECT_EQ(dialog.txtRows->text(), "30");
    EXPECT_EQ(dialog.txtBufferRows->text(), "300");
    EXPECT_EQ(dialog.txtMdiCaption->text(), "Plant");
    EXPECT_TRUE(dialog.chkEcho->isChecked());
    EXPECT_FALSE(dialog.chkPrintPass->isChecked());
    EXPECT_TRUE(dialog.optKPApp->isChecked());
    EXPECT_TRUE(dialog.optCKNorm->isChecked());
    EXPECT_TRUE(dialog.optBack->isChecked());
    EXPECT_EQ(dialog.lblFonts[0]->text(), "Courier");
    // Sizes are shown as given, so 10.5 stays "10.5", and bold and italic read "True" or "False".
    EXPECT_EQ(dialog.lblFonts[1]->text(), "10.5");
    EXPECT_EQ(dialog.lblFonts[2]->text(), "True");
    EXPECT_EQ(dialog.lblFonts[3]->text(), "False");
    EXPECT_EQ(dialog.pnlSample->palette().color(QPalette::Window), QColor(0, 0, 0x80));
    EXPECT_EQ(dialog.lblNormal->palette().color(QPalette::WindowText), QColor(0xC0, 0xC0, 0xC0));
    // Opening writes the emulator's emulation, columns and rows into the settings.
    EXPECT_EQ(gTermType, "3");
    EXPECT_EQ(gColumns, 1);
    EXPECT_EQ(gRows, 30);

    // Cancel stores nothing of the dialog and changes nothing on the emulator.
    dialog.txtMdiCaption->setText(QStringLiteral("Other"));
    dialog.txtRows->setText(QStringLiteral("40"));
    dialog.chkEcho->setChecked(false);
    // Cancel after these edits must leave the globals as opening set them. gRows is 30 from the
    // emulator, not 50 from SetUp.
    dialog.cmdCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(vt.sets.isEmpty());
    EXPECT_EQ(gMainCaption, "Plant");
    EXPECT_EQ(gRows, 30);
    EXPECT_EQ(gLocalEcho, 1);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TerminalSettingsDialog, OkWithoutChangesAppliesAllButRowsColumnsAndFont)
{
    vt.font = {QStringLiteral("Courier"), 10, false, false};
    ui.boxAnswers = {services::MsgResult::No};
    frmTerm dialog(vt);
    dialog.cmdOK->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // With nothing changed, OK applies every setting except rows, columns and font, which the
    // dialog took from the emulator. Colours go over as integers, 0xC0C0C0 = 12632256 and 0xFFFFFF
    // = 16777215, and the same numbers are stored as strings.
    EXPECT_EQ(vt.sets, (QStringList{"TermType=4", "PrintPassthrough=0", "BufferRows=300", "Keypad=0", "CursorKeys=0",
                                    "BackColor=0", "ForeColor=12632256", "BoldColor=16777215"}));
    EXPECT_EQ(gBackColor, "0");
    EXPECT_EQ(gForeColor, "12632256");
    EXPECT_EQ(gBoldColor, "16777215");
    EXPECT_TRUE(gFontName.isEmpty()) << "an unchanged font stays out of the settings";
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Save current settings?");
    EXPECT_EQ(ui.boxes[0].title, "Settings Changed");
    EXPECT_TRUE(ui.fileRequests.empty()) << "No writes nothing";
    EXPECT_EQ(mdiMain::instance().windowTitle(), "Plant - pick1");
}

TEST_F(TerminalSettingsDialog, OkAppliesEveryChangeAndRenamesTheMainWindow)
{
    // The auto-size change reaches the menu window only when gMenuLoaded is set; the next test
    // checks the opposite case.
    gMenuLoaded = 1;
    std::vector<bool> autoSizes;
    documentWindows().SetMenuAutoSize = [&](bool on) { autoSizes.push_back(on); };
    ui.boxAnswers = {services::MsgResult::No};
    // The three dialogs opened below take the font answer and the colour answers in order. Each
    // request records the value its dialog was opened with.
    ui.fontAnswers = {services::FontChoice{QStringLiteral("Liberation Mono"), 12, true, true}};
    ui.colorAnswers = {QColor(0, 0, 128), QColor(255, 255, 0), QColor(0, 255, 0)};
    frmTerm dialog(vt);

    dialog.lstTermTypes->setCurrentRow(2);
    dialog.cboCols->setCurrentIndex(1);
    // "25.5" is applied as 26 rows, and the emptied buffer box is applied as 0.
    dialog.txtRows->setText(QStringLiteral("25.5"));
    dialog.txtBufferRows->setText(QString());
    dialog.optKPApp->setChecked(true);
    dialog.optCKApp->setChecked(true);
    dialog.chkEcho->setChecked(false);
    dialog.chkPrintPass->setChecked(true);
    dialog.chkAutoSize->setChecked(true);
    dialog.txtMdiCaption->setText(QStringLiteral("Factory"));
    dialog.cmdSetFont->click();
    // The font dialog opens on the emulator's current font, which is the RecordingEmulator
    // default.
    EXPECT_EQ(ui.fontRequests.at(0), (services::FontChoice{QStringLiteral("DejaVu Sans Mono"), 10, false, false}));
    EXPECT_EQ(dialog.lblFonts[0]->text(), "Liberation Mono");
    EXPECT_EQ(dialog.lblFonts[1]->text(), "12");
    EXPECT_EQ(dialog.lblNormal->font().bold(), true);
    EXPECT_EQ(dialog.lblBold->font().italic(), true);
    dialog.cmdSetColor->click(); // background
    dialog.optNormal->setChecked(true);
    dialog.cmdSetColor->click();
    dialog.optBold->setChecked(true);
    dialog.cmdSetColor->click();
    // Each colour dialog opens on the current colour of the chosen target: background 0, normal
    // 0xC0C0C0, bold 0xFFFFFF.
    EXPECT_EQ(ui.colorRequests,
              (std::vector<QColor>{QColor(0, 0, 0), QColor(0xC0, 0xC0, 0xC0), QColor(255, 255, 255)}));
    EXPECT_TRUE(vt.sets.isEmpty()) << "the font and colour dialogs change only the sample";
    dialog.cmdOK->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Rows and columns come first, because they changed, and the rest follow in the unchanged-case
    // order with Font before the colours. The chosen colours become integers with red in the low
    // byte: QColor(0,0,128) gives 128 << 16 = 8388608, QColor(255,255,0) gives 0x00FFFF = 65535,
    // and QColor(0,255,0) gives 0x00FF00 = 65280.
    EXPECT_EQ(vt.sets, (QStringList{"Rows=26", "Cols=1", "TermType=3", "PrintPassthrough=1", "BufferRows=0",
                                    "Keypad=1", "CursorKeys=1", "Font=Liberation Mono,12,1,1",
                                    "BackColor=8388608", "ForeColor=65535", "BoldColor=65280"}));
    EXPECT_EQ(gRows, 26);
    EXPECT_EQ(gColumns, 1);
    EXPECT_EQ(gTermType, "3");
    EXPECT_EQ(gLocalEcho, 0);
    EXPECT_EQ(gPassThrough, 1);
    EXPECT_EQ(gAutoSize, 1);
    EXPECT_EQ(autoSizes, std::vector<bool>{true});
    EXPECT_EQ(gBufferRows, 0);
    EXPECT_EQ(gKeyPad, 1);
    EXPECT_EQ(gCursorKeys, 1);
    EXPECT_EQ(gMainCaption, "Factory");
    EXPECT_EQ(mdiMain::instance().windowTitle(), "Factory - pick1");
    EXPECT_EQ(gFontName, "Liberation Mono");
    EXPECT_EQ(gFontSize, "12");
    EXPECT_EQ(gFontBold, "True");
    EXPECT_EQ(gFontItalic, "True");
    EXPECT_EQ(gBackColor, "8388608");
    EXPECT_EQ(ui.boxTexts(), QStringList{"Save current settings?"});
}

TEST_F(TerminalSettingsDialog, AutoSizeWithoutTheMenuWindowTouchesNoMenu)
{
    int calls = 0;
    documentWindows().SetMenuAutoSize = [&](bool) { ++calls; };
    ui.boxAnswers = {services::MsgResult::No};
    frmTerm dialog(vt);
    dialog.chkAutoSize->setChecked(true);
    dialog.cmdOK->click();
    EXPECT_EQ(gAutoSize, 1);
    // With gMenuLoaded left at 0 the setting is stored but SetMenuAutoSize is never called, and
    // the flag is not set along the way.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(gMenuLoaded, 0);
}

TEST_F(TerminalSettingsDialog, RefusedRowsKeepTheDialogOpenAndStoreNothing)
{
    // Each case gives the buffer and screen-row texts, the single message OK must show, and the
    // box texts afterwards. An empty box is written back as "0". 100.4 is refused although it
    // would round to 100, so the bounds apply to the typed number.
    struct Case
    {
        QString buffer, rows, message, bufferAfter, rowsAfter;
    } cases[] = {
        {"abc", "24", "Buffer Rows must be numeric!", "abc", "24"},
        {"", "x", "Screen Rows must be numeric!", "0", "x"},
        {"10", "", "Screen Rows must be between 1 and 100!", "10", "0"},
        {"10", "100.4", "Screen Rows must be between 1 and 100!", "10", "100.4"},
        {"10", "0.5", "Screen Rows must be between 1 and 100!", "10", "0.5"},
        {"40000", "24", "Buffer Rows must be between 0 and 32767!", "40000", "24"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows.toStdString() + " / " + c.buffer.toStdString());
        ui.boxes.clear();
        vt.sets.clear();
        frmTerm dialog(vt);
        dialog.show();
        dialog.txtBufferRows->setText(c.buffer);
        dialog.txtRows->setText(c.rows);
        dialog.txtMdiCaption->setText(QStringLiteral("Changed"));
        dialog.cmdOK->click();
        EXPECT_TRUE(dialog.isVisible());
        // Exactly one message appears, titled with the program title. No setter runs and no global
        // changes, the caption included, because every check comes before anything is applied.
        EXPECT_EQ(ui.boxTexts(), QStringList{c.message});
        EXPECT_EQ(ui.boxes.at(0).title, services::programTitle());
        EXPECT_EQ(dialog.txtBufferRows->text(), c.bufferAfter);
        EXPECT_EQ(dialog.txtRows->text(), c.rowsAfter);
        EXPECT_TRUE(vt.sets.isEmpty());
        EXPECT_EQ(gMainCaption, "Plant");
        EXPECT_EQ(gBufferRows, 300);
    }
}

TEST_F(TerminalSettingsDialog, ATitleTheSessionFileWouldNotGiveBackWholeIsRefused)
{
    // The session file gives back 254 Latin-1 characters of a value.
    const struct Case
    {
        QString title;
        bool refused;
    } cases[] = {
        {QString(255, QLatin1Char('T')), true},
        {QStringLiteral("Plant \u20ac"), true},
        {QString(254, QLatin1Char('T')), false},
        {QStringLiteral("Usine \u00e0 Li\u00e8ge"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.left(20).toStdString());
        // Globals and the window title are reset for each case, because an accepted case changes
        // the caption.
        ResetGlobals();
        gMainCaption = QStringLiteral("Plant");
        mdiMain::instance().setWindowTitle(QStringLiteral("Plant - pick1"));
        ui.boxes.clear();
        ui.boxAnswers = {services::MsgResult::No}; // the save prompt
        frmTerm dialog(vt);
        dialog.show();
        dialog.txtMdiCaption->setText(c.title);
        dialog.cmdOK->click();
        if (c.refused) {
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_FALSE(ui.boxes.empty());
            EXPECT_TRUE(ui.boxes[0].text.contains(QLatin1String("session file"))) << ui.boxes[0].text.toStdString();
            EXPECT_EQ(gMainCaption, "Plant");
            EXPECT_EQ(mdiMain::instance().windowTitle(), "Plant - pick1");
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(gMainCaption, c.title);
        }
    }
}

TEST_F(TerminalSettingsDialog, CancelledFontAndColourDialogsLeaveTheSample)
{
    vt.font = {QStringLiteral("Courier"), 10, false, false};
    ui.boxAnswers = {services::MsgResult::No};
    frmTerm dialog(vt);
    // With no font answer queued, the scripted UI reports a cancel, and the colour dialog does the
    // same. The sample therefore keeps Courier 10 and bold 0xFFFFFF, and OK applies no font.
    dialog.cmdSetFont->click(); // no answer queued: cancelled
    dialog.optBold->setChecked(true);
    dialog.cmdSetColor->click();
    EXPECT_EQ(dialog.lblFonts[0]->text(), "Courier");
    EXPECT_EQ(dialog.lblFonts[1]->text(), "10");
    EXPECT_EQ(dialog.SampleBoldColor(), 0xFFFFFF);
    dialog.cmdOK->click();
    EXPECT_FALSE(vt.sets.join(' ').contains(QStringLiteral("Font=")));
}

TEST_F(TerminalSettingsDialog, ACheckBoxSettingOtherThan0Or1IsKeptUnlessTheUserSetsIt)
{
    // A value other than 0 or 1 shows as a partially checked box. An untouched box keeps its
    // stored value (5 stays 5), while a box the user sets stores its new state (-1 becomes 0).
    gLocalEcho = 5;
    gPassThrough = -1;
    ui.boxAnswers = {services::MsgResult::No};
    frmTerm dialog(vt);
    EXPECT_EQ(dialog.chkEcho->checkState(), Qt::PartiallyChecked);
    dialog.chkPrintPass->setCheckState(Qt::Unchecked);
    dialog.cmdOK->click();
    EXPECT_EQ(gLocalEcho, 5);
    EXPECT_EQ(gPassThrough, 0);
}

TEST_F(TerminalSettingsDialog, FunctionKeysAndAdvancedOpenTheirDialogs)
{
    frmTerm dialog(vt);
    bool funk = false, advanced = false;
    // Each handler clicks Cancel on its dialog so the modal call made by the button returns. The
    // flags prove the handler ran.
    WhenShown<frmFunk>([&](frmFunk *f) {
        funk = true;
        f->cmdCancel->click();
    });
    dialog.cmdFunk->click();
    WhenShown<frmAdvTerm>([&](frmAdvTerm *a) {
        advanced = true;
        a->cmdCancel->click();
    });
    dialog.cmdAdvanced->click();
    EXPECT_TRUE(funk);
    EXPECT_TRUE(advanced);
}

TEST(AdvancedSettingsDialog, ConversionsLoadAndStore)
{
    // Each case gives the stored code, the text both conversion combos show, the index chosen for
    // the login combo, and the login code stored after OK. Codes are case-sensitive: "L" shows
    // lower-case, "U" shows UPPER-CASE, and anything else, "l" included, shows NONE. Index 0
    // stores "L", 1 stores "U", and 2 and -1 (no selection) store an empty string.
    struct Case
    {
        QString stored;
        QString shown;
        int choose;
        QString storedAfter;
    } cases[] = {
        {"L", "lower-case", 1, "U"},
        {"U", "UPPER-CASE", 0, "L"},
        {"", "NONE", 2, ""},
        {"X", "NONE", 2, ""},
        {"l", "NONE", 0, "L"},
        {"U", "UPPER-CASE", -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        ResetGlobals();
        gConvUser = c.stored;
        gConvPwd = c.stored;
        gLoginString = QStringLiteral("login:");
        gPwdString = QStringLiteral("Password:");
        frmAdvTerm dialog;
        EXPECT_EQ(dialog.cboCVLogin->currentText(), c.shown);
        EXPECT_EQ(dialog.cboCVPwd->currentText(), c.shown);
        EXPECT_EQ(dialog.txtLoginString->text(), "login:");
        EXPECT_EQ(dialog.txtPwdString->text(), "Password:");
        dialog.cboCVLogin->setCurrentIndex(c.choose);
        dialog.txtLoginString->clear();
        dialog.txtPwdString->setText(QStringLiteral("Passwort:"));
        dialog.cmdOK->click();
        EXPECT_EQ(gConvUser, c.storedAfter);
        // The password combo is left alone, so OK stores the code at the position the stored value
        // maps to. This turns "X" and "l" into the NONE code.
        EXPECT_EQ(gConvPwd, ConversionAt(ConversionPosition(c.stored)));
        EXPECT_EQ(gLoginString, "") << "an empty prompt text is stored as it is";
        EXPECT_EQ(gPwdString, "Passwort:");
    }
    // Cancel after editing stores neither the prompt text nor the conversion.
    ResetGlobals();
    gLoginString = QStringLiteral("login:");
    gConvUser = QStringLiteral("L");
    frmAdvTerm dialog;
    dialog.txtLoginString->setText(QStringLiteral("name:"));
    dialog.cboCVLogin->setCurrentIndex(1);
    dialog.cmdCancel->click();
    EXPECT_EQ(gLoginString, "login:");
    EXPECT_EQ(gConvUser, "L");
    ResetGlobals();
}

TEST(AdvancedSettingsDialog, PromptTextsTheSessionFileWouldNotGiveBackWholeAreRefused)
{
    // This test has no fixture, so it installs and removes the scripted UI itself.
    services::ScriptedUi ui;
    services::setUi(&ui);
    // 255 characters is one over the limit and 254 is the longest accepted. The euro sign makes a
    // prompt text non-Latin-1.
    const QString tooLong(255, QLatin1Char('L')), longest(254, QLatin1Char('L')), euro = QStringLiteral("Mot \u20ac:");
    const struct Case
    {
        QString login, password;
        bool refused;
    } cases[] = {
        {tooLong, QStringLiteral("Password:"), true},
        {QStringLiteral("login:"), tooLong, true},
        {euro, QStringLiteral("Password:"), true},
        {QStringLiteral("login:"), euro, true},
        {longest, longest, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.login.left(10).toStdString() + " / " + c.password.left(10).toStdString());
        ResetGlobals();
        gLoginString = QStringLiteral("user:");
        gPwdString = QStringLiteral("pw:");
        ui.boxes.clear();
        frmAdvTerm dialog;
        dialog.show();
        dialog.txtLoginString->setText(c.login);
        dialog.txtPwdString->setText(c.password);
        dialog.cmdOK->click();
        if (c.refused) {
            EXPECT_TRUE(dialog.isVisible());
            // One bad prompt text is enough to refuse. A single box appears, and neither text is
            // stored, not even the valid one.
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_TRUE(ui.boxes[0].text.contains(QLatin1String("session file"))) << ui.boxes[0].text.toStdString();
            EXPECT_EQ(gLoginString, "user:");
            EXPECT_EQ(gPwdString, "pw:");
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(gLoginString, c.login);
            EXPECT_EQ(gPwdString, c.password);
        }
    }
    services::setUi(nullptr);
    ResetGlobals();
}

} // namespace
