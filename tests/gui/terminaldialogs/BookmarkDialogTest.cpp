// The bookmark list, the bookmark editor and the running of a chosen bookmark.
#include "BookmarkFile.h"
#include "HostStates.h"
#include "BookmarkRun.h"
#include "ModalSteps.h"
#include "ProgramDirectory.h"
#include "TerminalFixture.h"
#include "UnwritablePaths.h"
#include "frmAddBook.h"
#include "frmBookMark.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Bookmark tests: each test gets its own temporary home folder, so the bookmark file starts
// missing or as writeFile leaves it, and the menu-option window is replaced by a recorder.
class Bookmarks : public TerminalFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Set before the base set-up runs, so the bookmark file path points into this test's
        // temporary folder from the start.
        qputenv("VELTRANE_HOME", home.path().toLocal8Bit());
        TerminalFixture::SetUp();
        // Records each menu-option run as the request state and the option, joined by a blank.
        documentWindows().RunMenuOption = [this] { menuRuns << gRequestState + QStringLiteral(" ") + gMenuOption; };
    }

    void writeFile(const QByteArray &bytes)
    {
        // Writes raw bytes, so each test controls the exact line ends and byte values in the file.
        QFile f(BookmarkFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray fileBytes() const
    {
        QFile f(BookmarkFilePath());
        // When the file cannot be opened it returns a marker, so a missing file fails a comparison
        // instead of matching an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Sets the current row in the same way a click on that entry would.
    static void select(frmBookMark *d, int row) { d->lstCommands->setCurrentRow(row); }

    QTemporaryDir home;
    QStringList menuRuns;
};

TEST_F(Bookmarks, ChosenFromTheTerminalTheBookmarkIsTypedInOneSend)
{
    // The file is read in order, so the entries are listed in file order.
    writeFile("A\r\nAR.MENU\r\nC\r\n");
    openConnected();
    gBookmarkSource = QStringLiteral("TELNET");
    // The handler runs once the bookmark window is shown; RunBookMark below blocks until that
    // window closes.
    WhenShown<frmBookMark>([&](frmBookMark *d) {
        EXPECT_EQ(d->windowTitle(), "BookMarks");
        EXPECT_EQ(d->Entries(), (QStringList{"A", "AR.MENU", "C"}));
        select(d, 1);
        d->cmdOK->click();
    });
    RunBookMark();
    // From the terminal, the chosen entry is typed as a single send ending in CR, and it is also
    // recorded as the menu option with state RunOption, without running the menu option.
    EXPECT_EQ(wire.sent, QStringList{"AR.MENU\r"});
    EXPECT_EQ(gRequestState, hoststate::RunOption);
    EXPECT_EQ(gMenuOption, "AR.MENU");
    EXPECT_TRUE(menuRuns.isEmpty());
    // Choosing an entry leaves the file byte for byte as it was.
    EXPECT_EQ(fileBytes(), "A\r\nAR.MENU\r\nC\r\n");
}

TEST_F(Bookmarks, ChosenFromTheOptionMenuTheBookmarkRunsAsAMenuOption)
{
    writeFile("AR.MENU\r\n");
    openConnected();
    gBookmarkSource = QStringLiteral("MENU");
    // The double click below follows a single click on the same entry, which selects it first.
    WhenShown<frmBookMark>([&](frmBookMark *d) {
        // A double click on an entry chooses it.
        const QRect r = d->lstCommands->visualItemRect(d->lstCommands->item(0));
        d->show();
        QTest::mouseClick(d->lstCommands->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(d->lstCommands->viewport(), Qt::LeftButton, {}, r.center());
    });
    // From the option menu, the entry runs as a menu option and nothing is sent to the host.
    RunBookMark();
    EXPECT_EQ(menuRuns, QStringList{"RunOption AR.MENU"});
    EXPECT_TRUE(wire.sent.isEmpty());
}

TEST_F(Bookmarks, CancelEscapeAndTheFrameChooseNothingAndSaveNothing)
{
    writeFile("A\r\nB\r\n");
    openConnected();
    gBookmarkSource = QStringLiteral("TELNET");
    // A request state that is already set must survive a window that chooses nothing.
    gRequestState = QStringLiteral("Capture");
    // Three ways to leave the window: the Exit button, the Escape key and closing the window.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        WhenShown<frmBookMark>([&](frmBookMark *d) {
            select(d, 0);
            d->cmdDelete->click();
            // An Add in this showing leaves its text in gBookmark until the window closes.
            WhenShown<frmAddBook>([](frmAddBook *a) {
                a->txtCommand->setText(QStringLiteral("NEW"));
                a->cmdOK->click();
            });
            d->cmdAdd->click();
            // The entry A is deleted and NEW is added at the top of the list.
            EXPECT_EQ(d->Entries(), (QStringList{"NEW", "B"}));
            if (way == 0)
                d->cmdExit->click();
            else if (way == 1)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->close();
        });
        // Leaving without OK keeps the file as it was and clears the text that Add left behind.
        RunBookMark();
        EXPECT_TRUE(wire.sent.isEmpty());
        EXPECT_EQ(gRequestState, "Capture");
        EXPECT_TRUE(gBookmark.isEmpty());
        EXPECT_EQ(fileBytes(), "A\r\nB\r\n");
    }
}

TEST_F(Bookmarks, HeadersCannotBeChosenAndOkWithoutSelectionSavesTheList)
{
    // An entry that starts with the header mark is a header.
    writeFile((gHeaderMark + QStringLiteral("Sales\r\nSO.MENU\r\n")).toLatin1());
    openConnected();
    gBookmarkSource = QStringLiteral("TELNET");
    WhenShown<frmBookMark>([&](frmBookMark *d) {
        d->show();
        select(d, 0);
        d->cmdOK->click();
        EXPECT_TRUE(d->isVisible()) << "a header is not chosen by OK";
        const QRect r = d->lstCommands->visualItemRect(d->lstCommands->item(0));
        QTest::mouseDClick(d->lstCommands->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_TRUE(d->isVisible()) << "nor by a double click";
        EXPECT_TRUE(gBookmark.isEmpty());
        // Deleting the header and clearing both the selection and the current item leaves OK with
        // no choice, so it only saves the list and closes.
        d->cmdDelete->click();
        d->lstCommands->clearSelection();
        d->lstCommands->setCurrentItem(nullptr);
        d->cmdOK->click();
    });
    RunBookMark();
    EXPECT_TRUE(wire.sent.isEmpty());
    EXPECT_TRUE(gRequestState.isEmpty());
    // The deleted header is gone from the saved file.
    EXPECT_EQ(fileBytes(), "SO.MENU\r\n");
}

TEST_F(Bookmarks, AddChangeAndDeleteThroughTheEditor)
{
    openConnected();
    // The file is written after connecting, before the bookmark window is shown, which is when it
    // is read.
    writeFile("X\r\nY\r\n");
    gBookmarkSource = QStringLiteral("TELNET");
    WhenShown<frmBookMark>([&](frmBookMark *d) {
        // Change and Delete without a selection do nothing.
        d->cmdChange->click();
        d->cmdDelete->click();
        EXPECT_EQ(d->Entries(), (QStringList{"X", "Y"}));

        WhenShown<frmAddBook>([](frmAddBook *a) {
            EXPECT_EQ(a->windowTitle(), "Add Bookmark");
            EXPECT_TRUE(a->txtCommand->text().isEmpty());
            a->txtCommand->setText(QStringLiteral("AR"));
            QTest::keyClick(a->txtCommand, Qt::Key_Return); // Enter is OK
        });
        d->cmdAdd->click();
        // The typed AR is stored as AR.MENU, at the top of the list.
        EXPECT_EQ(d->Entries(), (QStringList{"AR.MENU", "X", "Y"}));

        WhenShown<frmAddBook>([](frmAddBook *a) {
            a->txtCommand->setText(QStringLiteral("Sales, North"));
            a->chkHeader->setChecked(true);
            a->cmdOK->click();
        });
        d->cmdAdd->click();
        // The header check box stores the text with the header mark in front, at the top of the
        // list.
        const QString header = gHeaderMark + QStringLiteral("Sales, North");
        EXPECT_EQ(d->Entries(), (QStringList{header, "AR.MENU", "X", "Y"}));

        // Changing the header shows it without its prefix, checked.
        select(d, 0);
        WhenShown<frmAddBook>([](frmAddBook *a) {
            EXPECT_EQ(a->windowTitle(), "Change Bookmark");
            EXPECT_EQ(a->txtCommand->text(), "Sales, North");
            EXPECT_TRUE(a->chkHeader->isChecked());
            a->chkHeader->setChecked(false);
            a->txtCommand->setText(QStringLiteral("SALES \"Q1\""));
            a->cmdOK->click();
        });
        d->cmdChange->click();
        EXPECT_EQ(d->Entries(), (QStringList{"SALES \"Q1\"", "AR.MENU", "X", "Y"}));

        // Changing Y to X keeps one X, at the top.
        select(d, 3);
        // Changing Y into the text of an existing entry moves the changed entry to the top and
        // drops the other X, leaving a single X.
        WhenShown<frmAddBook>([](frmAddBook *a) {
            a->txtCommand->setText(QStringLiteral("X"));
            a->cmdOK->click();
        });
        d->cmdChange->click();
        EXPECT_EQ(d->Entries(), (QStringList{"X", "SALES \"Q1\"", "AR.MENU"}));

        // A cancelled change keeps the entry.
        select(d, 2);
        WhenShown<frmAddBook>([](frmAddBook *a) {
            a->txtCommand->setText(QStringLiteral("gone?"));
            a->cmdExit->click();
        });
        d->cmdChange->click();
        EXPECT_EQ(d->Entries(), (QStringList{"X", "SALES \"Q1\"", "AR.MENU"}));

        // A text the file cannot carry is refused where it is typed.
        WhenShown<frmAddBook>([&](frmAddBook *a) {
            // The refusal raises one message and keeps the editor open, so the text can still be
            // corrected or the editor left.
            a->txtCommand->setText(QString::fromLatin1("BAD\xfd"));
            a->cmdOK->click();
            EXPECT_TRUE(a->isVisible());
            EXPECT_EQ(ui.boxes.size(), 1u);
            a->cmdExit->click();
        });
        d->cmdAdd->click();

        // After the changes, row 1 holds SALES "Q1", so OK chooses that entry.
        select(d, 1);
        d->cmdOK->click();
    });
    RunBookMark();
    EXPECT_EQ(wire.sent, QStringList{"SALES \"Q1\"\r"});
    // The double quotes are written to the file as byte FE, and they are read back as quotes, as
    // the send above shows.
    EXPECT_EQ(fileBytes(), "X\r\nSALES \xfeQ1\xfe\r\nAR.MENU\r\n");
}

TEST_F(Bookmarks, DraggingAnEntryMovesItWhereThePointerIsReleased)
{
    // The window is used on its own here, without a connection, because only its list is checked.
    writeFile("1\r\n2\r\n3\r\n4\r\n5\r\n");
    frmBookMark d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QWidget *vp = d.lstCommands->viewport();
    auto centre = [&](int row) { return d.lstCommands->visualItemRect(d.lstCommands->item(row)).center(); };
    QTest::mousePress(vp, Qt::LeftButton, {}, centre(0));
    QTest::mouseMove(vp, centre(1));
    QTest::mouseMove(vp, centre(3));
    // The dragged entry is taken out and put in at the release row, so the rows between move up
    // one place, and the current row follows it to row 3.
    QTest::mouseRelease(vp, Qt::LeftButton, {}, centre(3));
    EXPECT_EQ(d.Entries(), (QStringList{"2", "3", "4", "1", "5"}));
    EXPECT_EQ(d.lstCommands->currentRow(), 3);

    // A click without moving changes nothing.
    QTest::mouseClick(vp, Qt::LeftButton, {}, centre(2));
    // A click with no drag leaves the order as it was.
    EXPECT_EQ(d.Entries(), (QStringList{"2", "3", "4", "1", "5"}));
}

TEST_F(Bookmarks, ADoubleClickBelowTheEntriesIsOkWithoutAChoice)
{
    writeFile("A\r\nB\r\n");
    openConnected();
    gBookmarkSource = QStringLiteral("TELNET");
    WhenShown<frmBookMark>([&](frmBookMark *d) {
        d->cmdDelete->click(); // nothing selected: nothing deleted
        // Deleting row 1 removes B, so the list that OK saves holds only A.
        select(d, 1);
        d->cmdDelete->click();
        QWidget *vp = d->lstCommands->viewport();
        // A point 5 pixels above the bottom of the viewport lies below both remaining entries.
        QTest::mouseDClick(vp, Qt::LeftButton, {}, QPoint(vp->width() / 2, vp->height() - 5));
    });
    RunBookMark();
    EXPECT_TRUE(wire.sent.isEmpty());
    EXPECT_TRUE(gRequestState.isEmpty());
    EXPECT_EQ(fileBytes(), "A\r\n");
}

TEST_F(Bookmarks, AFailedSaveKeepsTheWindowOpen)
{
    writeFile("A\r\n");
    frmBookMark d;
    d.show();
    // The file's place is taken by a folder that cannot be replaced.
    QFile::remove(BookmarkFilePath());
    // The path is created with a child in it, so the bookmark file's place is taken by a folder
    // that holds a file.
    ASSERT_TRUE(QDir().mkpath(BookmarkFilePath() + QStringLiteral("/keep")));
    d.lstCommands->setCurrentRow(0);
    d.cmdDelete->click(); // a changed list, which OK must write
    // The save fails, so the window stays open, shows a message starting with "Error: ", and
    // leaves the folder in place.
    d.cmdOK->click();
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("Error: "))) << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(QFileInfo(BookmarkFilePath() + QStringLiteral("/keep")).isDir());
    d.cmdExit->click();
}

TEST_F(Bookmarks, AFileTheUserCannotWriteStillRunsItsEntries)
{
    writeFile("WHO\r\nAR.MENU\r\n");
    // Permissions do not hold back root; an immutable file holds for everyone.
    ImmutableFile readOnly(BookmarkFilePath());
    // If the file can still be opened for writing, the conditions this test needs do not hold, so
    // it is skipped.
    if (QFile f(BookmarkFilePath()); f.open(QIODevice::WriteOnly | QIODevice::Append))
        GTEST_SKIP() << "the bookmark file stays writable here";
    openConnected();
    gBookmarkSource = QStringLiteral("MENU");
    WhenShown<frmBookMark>([&](frmBookMark *d) {
        select(d, 1);
        d->cmdOK->click();
    });
    // Running an entry does not write the file, so it works with no message.
    RunBookMark();
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(menuRuns, QStringList{"RunOption AR.MENU"});

    // A changed list cannot be stored there: the window says so and stays open.
    frmBookMark d;
    d.show();
    select(&d, 0);
    d.cmdDelete->click();
    // The deletion changed the list, so OK has to write the file and fails; the bytes below show
    // the file is unchanged.
    d.cmdOK->click();
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("Error: "))) << ui.boxes[0].text.toStdString();
    d.cmdExit->click();
    EXPECT_EQ(fileBytes(), "WHO\r\nAR.MENU\r\n");
}

TEST_F(Bookmarks, AMissingFileOpensAnEmptyListWithoutMessage)
{
    // The fresh temporary home has no bookmark file, so the window opens with an empty list and
    // raises no message.
    frmBookMark d;
    EXPECT_EQ(d.lstCommands->count(), 0);
    EXPECT_TRUE(ui.boxes.empty());
}

} // namespace
