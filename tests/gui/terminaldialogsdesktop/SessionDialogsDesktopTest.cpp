// The terminal settings, log-on settings, function-key, command-button and bookmark dialogs as a
// user reaches them: from the main window's menu bar, with clicks and keys through the X server.
#include "BookmarkFile.h"
#include "ModalSteps.h"
#include "RealDesktop.h"
#include "SessionDialogs.h"
#include "TerminalFixture.h"
#include "VT.h"
#include "frmAddBook.h"
#include "frmAdvTerm.h"
#include "frmBookMark.h"
#include "frmButtons.h"
#include "frmFunk.h"
#include "frmTerm.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Fixture that opens a connected terminal session and shows the main window on a real X desktop.
// Dialogs are then reached through the menu bar with synthesized clicks and keys. Tests are
// skipped when no desktop is available.
class SessionDialogsOnTheDesktop : public TerminalFixture
{
protected:
    void SetUp() override
    {
        TerminalFixture::SetUp();
        if (!desktop::Available())
            GTEST_SKIP() << "needs a real desktop: run under tests/desktop/run";
        InstallSessionDialogs();
        gBufferRows = 100;
        openConnected();
        ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));
        desktop::Settle(200);
    }

    // Replaces the text of a box as a user does: click into it, select all, type.
    static void retype(QLineEdit *box, const QString &text)
    {
        desktop::Click(box);
        desktop::Keys(QStringLiteral("ctrl+a"));
        // ctrl+a selects the old text so typing replaces it. BackSpace deletes the selection when
        // the new text is empty, since typing nothing would leave it in place.
        if (text.isEmpty())
            desktop::Keys(QStringLiteral("BackSpace"));
        else
            desktop::Type(text);
    }
};

TEST_F(SessionDialogsOnTheDesktop, TerminalSettingsWithAdvancedAndFunctionKeys)
{
    ui.boxAnswers = {services::MsgResult::No};
    bool sawAll = false;
    // The handler drives frmTerm and its nested dialogs and ends with OK. sawAll shows the handler
    // reached its end, because a failed ASSERT returns only from the lambda.
    auto done1 = WhenShown<frmTerm>([&](frmTerm *d) {
        ASSERT_TRUE(desktop::WaitExposed(d));
        desktop::Screenshot(QStringLiteral("frmTerm-terminal"));
        retype(d->txtRows, QStringLiteral("30"));
        retype(d->txtMdiCaption, QStringLiteral("Works"));
        desktop::Click(d->lstTermTypes, d->lstTermTypes->visualItemRect(d->lstTermTypes->item(2)).center());

        auto done2 = WhenShown<frmAdvTerm>([&](frmAdvTerm *a) {
            ASSERT_TRUE(desktop::WaitExposed(a));
            desktop::Screenshot(QStringLiteral("frmAdvTerm"));
            retype(a->txtLoginString, QStringLiteral("user:"));
            desktop::Click(a->cboCVLogin);
            // Up moves from NONE at index 2 to UPPER-CASE at index 1, which stores "U".
            desktop::Keys(QStringLiteral("Up Return")); // from NONE to UPPER-CASE
            desktop::Click(a->cmdOK);
        });
        desktop::Keys(QStringLiteral("alt+a"));
        ASSERT_TRUE(Finished(done2));

        auto done3 = WhenShown<frmFunk>([&](frmFunk *f) {
            ASSERT_TRUE(desktop::WaitExposed(f));
            // Box 1 is F2. Typing "WHO" and then inserting Return at the caret gives "WHO^[13]".
            retype(f->txtFunk[1], QStringLiteral("WHO"));
            desktop::Keys(QStringLiteral("alt+i r")); // Insert > Return at the caret
            desktop::Screenshot(QStringLiteral("frmFunk"));
            desktop::Keys(QStringLiteral("alt+f s")); // File > Save
        });
        desktop::Click(d->cmdFunk);
        ASSERT_TRUE(Finished(done3));

        // Tab 1 is the font page and tab 2 the colour page. These clicks only serve the
        // screenshots.
        desktop::Click(d->SSTab1->tabBar(), d->SSTab1->tabBar()->tabRect(1).center());
        desktop::Screenshot(QStringLiteral("frmTerm-font"));
        desktop::Click(d->SSTab1->tabBar(), d->SSTab1->tabBar()->tabRect(2).center());
        desktop::Screenshot(QStringLiteral("frmTerm-colors"));

        // The desktop's own colour dialog sets the bold text colour of the sample.
        desktop::Click(d->optBold, QPoint(8, d->optBold->height() / 2)); // on its circle
        // Without the scripted UI the dialog opens the desktop's real colour dialog. The scripted
        // UI is put back once that dialog closes, so the save prompt can still be answered.
        services::setUi(nullptr);
        auto done4 = WhenShown<QColorDialog>([&](QColorDialog *c) {
            ASSERT_TRUE(desktop::WaitExposed(c));
            // The colour dialog's HTML field is found as the line edit whose text starts with '#'.
            QLineEdit *html = nullptr;
            for (QLineEdit *e : c->findChildren<QLineEdit *>())
                if (e->text().startsWith(QLatin1Char('#')))
                    html = e;
            ASSERT_NE(html, nullptr);
            retype(html, QStringLiteral("#ff0000"));
            desktop::Screenshot(QStringLiteral("colour-dialog"));
            desktop::Keys(QStringLiteral("Return"));
        });
        desktop::Click(d->cmdSetColor);
        ASSERT_TRUE(Finished(done4));
        services::setUi(&ui);
        // "#ff0000" is kept with red in the low byte, giving 255.
        EXPECT_EQ(d->SampleBoldColor(), 255);
        sawAll = true;
        desktop::Click(d->cmdOK);
    });
    desktop::Keys(QStringLiteral("alt+o t"));
    ASSERT_TRUE(Finished(done1));
    ASSERT_TRUE(sawAll);

    // After OK, the live emulator carries the new rows, type and bold colour.
    VT *vt = frmTelnet::instance().VT2201;
    EXPECT_EQ(vt->Rows(), 30);
    EXPECT_EQ(vt->TermType(), 3);
    EXPECT_EQ(vt->BoldColor(), 255);
    EXPECT_EQ(gBoldColor, "255");
    EXPECT_EQ(gMainCaption, "Works");
    EXPECT_EQ(mdiMain::instance().windowTitle(), "Works - pick1");
    EXPECT_EQ(gLoginString, "user:");
    EXPECT_EQ(gConvUser, "U");
    EXPECT_EQ(gFKey[2], "WHO^[13]");
    EXPECT_EQ(ui.boxTexts(), QStringList{"Save current settings?"});

    // The edited key runs at once on the terminal.
    frmTelnet::instance().FocusTerminal();
    desktop::Click(vt);
    wire.sent.clear();
    desktop::Keys(QStringLiteral("F2"));
    // F2 sends its string one character at a time, with ^[13] going out as a carriage return.
    EXPECT_EQ(wire.sent, (QStringList{"W", "H", "O", "\r"}));
}

TEST_F(SessionDialogsOnTheDesktop, CommandButtons)
{
    ui.boxAnswers = {services::MsgResult::No};
    gButtonCommand[0] = QStringLiteral("OLD");
    auto done4 = WhenShown<frmButtons>([&](frmButtons *d) {
        ASSERT_TRUE(desktop::WaitExposed(d));
        retype(d->txtButton[0], QStringLiteral("LISTX"));
        // Left puts the caret before the X, so the inserted code splits the text: "LIST^[13]X".
        desktop::Keys(QStringLiteral("Left")); // the caret before the X
        desktop::Keys(QStringLiteral("alt+i r"));
        retype(d->txtBtnLabel[0], QStringLiteral("List"));
        retype(d->txtButton[8], QStringLiteral("WHO"));
        desktop::Keys(QStringLiteral("alt+i r"));
        retype(d->txtBtnLabel[8], QStringLiteral("Who"));
        desktop::Screenshot(QStringLiteral("frmButtons"));
        desktop::Click(d->cmdOK);
    });
    desktop::Keys(QStringLiteral("alt+o c"));
    ASSERT_TRUE(Finished(done4));

    EXPECT_EQ(gButtonCommand[0], "LIST^[13]X");
    EXPECT_EQ(gButtonCommand[8], "WHO^[13]");
    mdiMain &main = mdiMain::instance();
    EXPECT_EQ(main.cmdButton[0]->text(), "List");
    EXPECT_EQ(main.cmdButton[8]->text(), "Who");
    desktop::Settle(100);
    desktop::Screenshot(QStringLiteral("frmButtons-bar"));

    // The new button sends its new command.
    wire.sent.clear();
    // Clicking the relabelled button sends its new command the same way a function key does.
    desktop::Click(main.cmdButton[8]);
    EXPECT_EQ(wire.sent, (QStringList{"W", "H", "O", "\r"}));
}

TEST_F(SessionDialogsOnTheDesktop, BookmarksAddDragAndChoose)
{
    {
        QFile f(BookmarkFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bookmark file starts with a header line followed by three entries. It is written as
        // Latin-1 with CRLF line ends.
        f.write((gHeaderMark + QStringLiteral("Sales\r\nSO.MENU\r\nWHO\r\nLIST CUSTOMERS\r\n")).toLatin1());
    }
    auto done5 = WhenShown<frmBookMark>([&](frmBookMark *d) {
        ASSERT_TRUE(desktop::WaitExposed(d));
        QListWidget *list = d->lstCommands;
        ASSERT_EQ(list->count(), 4);
        auto done6 = WhenShown<frmAddBook>([&](frmAddBook *a) {
            ASSERT_TRUE(desktop::WaitExposed(a));
            desktop::Click(a->txtCommand);
            // Typing "AR" and pressing Return adds "AR.MENU" at the top, ahead of the header.
            desktop::Type(QStringLiteral("AR"));
            desktop::Screenshot(QStringLiteral("frmAddBook"));
            desktop::Keys(QStringLiteral("Return"));
        });
        desktop::Keys(QStringLiteral("alt+a"));
        ASSERT_TRUE(Finished(done6));
        EXPECT_EQ(d->Entries(),
                  (QStringList{"AR.MENU", gHeaderMark + "Sales", "SO.MENU", "WHO", "LIST CUSTOMERS"}));

        // Drag the new entry below the header's group.
        auto centre = [&](int row) { return list->visualItemRect(list->item(row)).center(); };
        // Dropping row 0 onto the centre of row 3 places the entry after WHO, inside the Sales
        // group.
        desktop::Drag(list->viewport(), centre(0), centre(3));
        EXPECT_EQ(d->Entries(),
                  (QStringList{gHeaderMark + "Sales", "SO.MENU", "WHO", "AR.MENU", "LIST CUSTOMERS"}));
        desktop::Screenshot(QStringLiteral("frmBookMark"));

        // A double click on the header chooses nothing; on an entry it chooses it.
        desktop::DoubleClick(list->viewport(), centre(0));
        EXPECT_TRUE(d->isVisible());
        desktop::DoubleClick(list->viewport(), centre(2));
    });
    desktop::Keys(QStringLiteral("alt+b"));
    ASSERT_TRUE(Finished(done5));

    // The chosen entry goes out as one string ending in a carriage return, and the request state
    // becomes "RunOption". The file is rewritten in the new order, header line included.
    EXPECT_EQ(wire.sent, QStringList{"WHO\r"});
    EXPECT_EQ(gRequestState, "RunOption");
    QFile f(BookmarkFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ("\xb6  Sales\r\nSO.MENU\r\nWHO\r\nAR.MENU\r\nLIST CUSTOMERS\r\n"));
}

TEST_F(SessionDialogsOnTheDesktop, InsertFromTheKeyboardReplacesTheSelectionAsTheMouseDoes)
{
    ui.boxAnswers = {services::MsgResult::No};
    auto buttonsDone = WhenShown<frmButtons>([&](frmButtons *d) {
        ASSERT_TRUE(desktop::WaitExposed(d));
        retype(d->txtButton[0], QStringLiteral("LISTX"));
        // shift+Left selects the last character. The Insert shortcut must replace it, just as the
        // menu click below does.
        desktop::Keys(QStringLiteral("shift+Left")); // the X selected
        desktop::Keys(QStringLiteral("alt+i r"));
        EXPECT_EQ(d->txtButton[0]->text(), "LIST^[13]");
        // The mouse path, for comparison.
        retype(d->txtButton[1], QStringLiteral("WHOX"));
        desktop::Keys(QStringLiteral("shift+Left"));
        desktop::Click(d->menuBar, d->menuBar->actionGeometry(d->mnuInsert->menuAction()).center());
        // Clicks through the menu bar take effect later, so the open menu and the changed text are
        // polled with WaitFor.
        ASSERT_TRUE(desktop::WaitFor([&] { return d->mnuInsert->isVisible(); }));
        desktop::Click(d->mnuInsert, d->mnuInsert->actionGeometry(d->mnuInsertReturn).center());
        EXPECT_TRUE(desktop::WaitFor([&] { return d->txtButton[1]->text() == QLatin1String("WHO^[13]"); }))
            << d->txtButton[1]->text().toStdString();
        desktop::Click(d->cmdOK);
    });
    desktop::Keys(QStringLiteral("alt+o c"));
    ASSERT_TRUE(Finished(buttonsDone));
    EXPECT_EQ(gButtonCommand[0], "LIST^[13]");
    EXPECT_EQ(gButtonCommand[1], "WHO^[13]");

    auto termDone = WhenShown<frmTerm>([&](frmTerm *d) {
        ASSERT_TRUE(desktop::WaitExposed(d));
        auto keysDone = WhenShown<frmFunk>([&](frmFunk *f) {
            ASSERT_TRUE(desktop::WaitExposed(f));
            retype(f->txtFunk[0], QStringLiteral("OLD"));
            // shift+Home selects the whole box, so the Escape code replaces all of "OLD".
            desktop::Keys(QStringLiteral("shift+Home")); // all of it selected
            desktop::Keys(QStringLiteral("alt+i e"));
            EXPECT_EQ(f->txtFunk[0]->text(), "^[27]");
            desktop::Keys(QStringLiteral("alt+f s"));
        });
        desktop::Click(d->cmdFunk);
        ASSERT_TRUE(Finished(keysDone));
        // Cancelling the terminal dialog afterwards does not undo the function-key save, as the
        // check on gFKey[1] below shows.
        desktop::Click(d->cmdCancel);
    });
    desktop::Keys(QStringLiteral("alt+o t"));
    ASSERT_TRUE(Finished(termDone));
    EXPECT_EQ(gFKey[1], "^[27]");
}

TEST_F(SessionDialogsOnTheDesktop, TheFontDialogOpensOnTheFaceOfTheSample)
{
    // The demo's font, whose regular face the family calls "Book".
    VT *vt = frmTelnet::instance().VT2201;
    vt->setFontName(QStringLiteral("DejaVu Sans Mono"));
    vt->setFontSize(12);
    vt->setFontBold(false);
    vt->setFontItalic(false);
    // The check depends on the font's named faces, so it runs only when the family actually
    // resolves to DejaVu Sans Mono.
    if (QFontInfo(vt->font()).family() != QLatin1String("DejaVu Sans Mono"))
        GTEST_SKIP() << "DejaVu Sans Mono is not installed";
    ui.boxAnswers = {services::MsgResult::No};
    QStringList shown;
    auto done = WhenShown<frmTerm>([&](frmTerm *d) {
        ASSERT_TRUE(desktop::WaitExposed(d));
        desktop::Click(d->SSTab1->tabBar(), d->SSTab1->tabBar()->tabRect(1).center());
        // Without the scripted UI the real font dialog opens. Its line edits are collected to show
        // which face it opened on.
        services::setUi(nullptr);
        auto fontDone = WhenShown<QFontDialog>([&](QFontDialog *f) {
            ASSERT_TRUE(desktop::WaitExposed(f));
            for (QLineEdit *e : f->findChildren<QLineEdit *>())
                shown << e->text();
            desktop::Screenshot(QStringLiteral("font-dialog"));
            desktop::Keys(QStringLiteral("Return")); // OK, nothing touched
        });
        desktop::Click(d->cmdSetFont);
        ASSERT_TRUE(Finished(fontDone));
        services::setUi(&ui);
        EXPECT_EQ(d->lblFonts[2]->text(), "False");
        EXPECT_EQ(d->lblFonts[3]->text(), "False");
        desktop::Click(d->cmdOK);
    });
    desktop::Keys(QStringLiteral("alt+o t"));
    ASSERT_TRUE(Finished(done));
    // The face list must show "Book", the regular face, so accepting the dialog untouched keeps
    // the font neither bold nor italic.
    EXPECT_TRUE(shown.contains(QStringLiteral("Book"))) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(vt->Font().Name, "DejaVu Sans Mono");
    EXPECT_FALSE(vt->Font().Bold);
    EXPECT_FALSE(vt->Font().Italic);
}

TEST_F(SessionDialogsOnTheDesktop, OkAppliesTheEmulationTheListShows)
{
    ui.boxAnswers = {services::MsgResult::No};
    int shownRow = -1;
    auto done = WhenShown<frmTerm>([&](frmTerm *d) {
        ASSERT_TRUE(desktop::WaitExposed(d));
        QListWidget *list = d->lstTermTypes;
        // Row 2 is chosen first, so the list has a selection before the click on empty space.
        desktop::Click(list->viewport(), list->visualItemRect(list->item(2)).center()); // VT100
        // A click below the last entry.
        const QRect last = list->visualItemRect(list->item(list->count() - 1));
        // The point sits 2 pixels above the viewport's bottom edge and must lie below the last
        // entry, so the click lands on empty list space.
        const QPoint below(last.center().x(), list->viewport()->height() - 2);
        ASSERT_GT(below.y(), last.bottom()) << "no room below the last entry";
        desktop::Click(list->viewport(), below);
        desktop::Settle(100);
        desktop::Screenshot(QStringLiteral("frmTerm-emulation-list"));
        const QList<QListWidgetItem *> selected = list->selectedItems();
        // Whatever the click below does to the selection, the list must show exactly one
        // emulation, and OK must apply that one: row r stores type r + 1.
        ASSERT_EQ(selected.size(), 1) << "the list shows no emulation chosen";
        shownRow = list->row(selected.first());
        desktop::Click(d->cmdOK);
    });
    desktop::Keys(QStringLiteral("alt+o t"));
    ASSERT_TRUE(Finished(done));
    ASSERT_GE(shownRow, 0);
    EXPECT_EQ(frmTelnet::instance().VT2201->TermType(), shownRow + 1);
    EXPECT_EQ(gTermType, QString::number(shownRow + 1));
}

} // namespace
