// Bookmarks and an edited function key against the host simulator: what the user chose reaches
// the host as the host reads typed input.
#include "TerminalHostSimFixture.h"

#include "BookmarkFile.h"
#include "DocumentWindows.h"
#include "HostStates.h"
#include "ModalSteps.h"
#include "SessionDialogs.h"
#include "frmBookMark.h"
#include "frmFunk.h"
#include "frmTerm.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

class SessionDialogsAgainstHostSim : public TerminalAgainstHostSim
{
protected:
    void SetUp() override
    {
        TerminalAgainstHostSim::SetUp();
        documentWindows() = DocumentWindowOps();
        InstallSessionDialogs();
        documentWindows().RunMenuOption = [this] { menuRuns << gRequestState + QLatin1Char(' ') + gMenuOption; };
        QFile f(BookmarkFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((gHeaderMarkText + QStringLiteral("Host\r\nTERM\r\nWHO\r\n")).toLatin1());
    }
    void TearDown() override
    {
        documentWindows() = DocumentWindowOps();
        TerminalAgainstHostSim::TearDown();
    }

    // Picks the entry in the bookmark list that the Bookmarks item opens.
    void chooseBookmark(const QString &entry)
    {
        WhenShown<frmBookMark>([entry](frmBookMark *d) {
            const QList<QListWidgetItem *> found = d->lstCommands->findItems(entry, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            d->lstCommands->setCurrentItem(found.first());
            d->cmdOK->click();
        });
    }

    // Before Main runs the delimiters are not set; the header prefix is character 182 and two blanks.
    const QString gHeaderMarkText = QString(QChar(182)) + QStringLiteral("  ");
    QStringList menuRuns;
};

TEST_F(SessionDialogsAgainstHostSim, ABookmarkChosenInTheTerminalIsTypedToTheHost)
{
    startClient("QuickExit=0\r\n");
    const qsizetype mark = sim->transcript().size();
    chooseBookmark(QStringLiteral("TERM"));
    frmTelnet::instance().mnuBookMarks->trigger();

    EXPECT_EQ(gRequestState, hoststate::RunOption);
    EXPECT_EQ(gMenuOption, "TERM");
    ASSERT_TRUE(waitUntil([&] { return clientDataAfter(mark).contains(QStringLiteral("<13>")); }, kStepMs));
    EXPECT_EQ(clientDataAfter(mark), "TERM<13>");
    // One send: one data event in the transcript.
    EXPECT_EQ(sim->transcript().mid(mark).count(QStringLiteral("S1 < data ")), 1);
    // The host ran it as typed input: TERM reports the terminal.
    EXPECT_TRUE(waitUntil([] { return screen().contains(QStringLiteral("vt220 80 32")); }, kStepMs))
        << screen().toStdString();
    EXPECT_TRUE(menuRuns.isEmpty());
}

TEST_F(SessionDialogsAgainstHostSim, ABookmarkChosenFromTheOptionMenuRunsAsAMenuOption)
{
    startClient("QuickExit=0\r\n");
    const qsizetype mark = sim->transcript().size();
    chooseBookmark(QStringLiteral("WHO"));
    gBookmarkSource = QStringLiteral("MENU");
    RunDocumentOp(documentWindows().RunBookMark, "Bookmarks");
    EXPECT_EQ(menuRuns, QStringList{"RunOption WHO"});
    testsupport::spin(200);
    EXPECT_TRUE(clientDataAfter(mark).isEmpty()) << "the menu option runs it, nothing is typed";
}

TEST_F(SessionDialogsAgainstHostSim, AnEditedFunctionKeySendsItsNewCommand)
{
    startClient("QuickExit=0\r\n", "[FUNCTION KEYS]\r\nF3=LIST^[13]\r\n");
    ui.boxAnswers = {services::MsgResult::No};
    WhenShown<frmTerm>([](frmTerm *t) {
        WhenShown<frmFunk>([](frmFunk *f) {
            EXPECT_EQ(f->txtFunk[2]->text(), "LIST^[13]");
            f->txtFunk[2]->setText(QStringLiteral("WHO"));
            f->txtFunk[2]->setFocus();
            f->mnuInsertReturn->trigger();
            f->cmdOK->click();
        });
        t->cmdFunk->click();
        t->cmdCancel->click(); // the keys were stored by their own dialog
    });
    frmTelnet::instance().mnuOTerminal->trigger();
    EXPECT_EQ(gFKey[3], "WHO^[13]");

    const qsizetype mark = sim->transcript().size();
    QTest::keyClick(frmTelnet::instance().VT2201, Qt::Key_F3);
    ASSERT_TRUE(waitUntil([&] { return clientDataAfter(mark).contains(QStringLiteral("<13>")); }, kStepMs));
    EXPECT_EQ(clientDataAfter(mark), "WHO<13>");
    // The host answered WHO with the user's name.
    EXPECT_TRUE(waitUntil([&] { return sim->transcript().mid(mark).contains(QStringLiteral("S1 > data alice")); },
                          kStepMs))
        << sim->transcript().mid(mark).toStdString();
}

} // namespace
