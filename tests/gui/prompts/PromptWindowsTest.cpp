// The prompt windows on a recording session: every way of closing the list and password windows
// sends exactly one line; the help window's Save and Exit with scripted answers; the locator's
// searches; a fixture picture shown and rescaled.

#include "HostRequests.h"
#include "ImageGeometry.h"
#include "ImageView.h"
#include "Latin1Case.h"
#include "RequestFakes.h"
#include "TestSupport.h"
#include "Utilities.h"
#include "WindowTwips.h"
#include "frmHelpText.h"
#include "frmImage.h"
#include "frmList.h"
#include "frmLocate.h"
#include "frmPassword.h"
#include "mdiMain.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <cmath>
#include <map>

using requesttest::H;

namespace {

// The inverse of H: marks, frame character and line ends spelled out.
QString readable(const QString &s)
{
    // Builds the result one character at a time: each of the seven codes below becomes its braced
    // name, and every other character is copied as it is. Sent lines compared in this form give
    // failure messages that can be read.
    QString r;
    for (const QChar c : s) {
        switch (c.unicode()) {
        case 127: r += QLatin1String("{M}"); break;
        case 250: r += QLatin1String("{FS}"); break;
        case 254: r += QLatin1String("{AM}"); break;
        case 253: r += QLatin1String("{VM}"); break;
        case 252: r += QLatin1String("{SVM}"); break;
        case 13: r += QLatin1String("{CR}"); break;
        case 10: r += QLatin1String("{LF}"); break;
        default: r += c;
        }
    }
    return r;
}

// The fixture used by every test below. It drives the windows through the members it inherits:
// host.sent gathers the client's lines, host.onLine lets a test answer them, channel.Receive feeds
// in host answers, and ui.boxes and ui.boxAnswers record message boxes and script their replies.
class PromptWindows : public requesttest::RequestTest
{
protected:
    void TearDown() override
    {
        // A help window left open would carry into the next test. It is unloaded here with No
        // queued as the answer, so an edited text's save question is answered without being
        // stored.
        if (frmHelpText::loaded()) {
            ui.boxAnswers = {services::MsgResult::No};
            frmHelpText::Unload();
        }
        // The main window and the request state go before ResetGlobals, so the next test starts
        // with none of this test's windows or globals.
        mdiMain::unload();
        RequestTest::TearDown();
        ResetGlobals();
    }
    // The parameter shadows the readable function and only holds the braced notation that H turns
    // into the host's characters.
    static QString msg(const char *readable) { return H(readable); }
    // The host answers help-text stores (only those) with reply.
    void answerStores(const char *reply)
    {
        // The reply is wrapped in {M} marks, the framing every host answer in this file uses.
        const QString framed = H("{M}") + H(reply) + H("{M}");
        // This replaces any earlier handler. Lines other than WRITEHELP get no answer at all, so a
        // test that stores help text must call this first.
        host.onLine = [this, framed](const QString &line) {
            if (line.contains(QLatin1String("WRITEHELP")))
                channel.Receive(framed);
        };
    }
    // Lines the client sent, readable.
    QStringList sent() const
    {
        // Each sent line is converted, so tests compare against braced strings such as "1234{CR}".
        QStringList out;
        for (const QString &s : host.sent)
            out << readable(s);
        return out;
    }
};

// One way of closing a window, as the user does it.
template <class W> struct CloseWay {
    // Only used in SCOPED_TRACE, to name the row that failed.
    const char *name;
    // Takes the window by reference. The "destroyed by its owner" rows delete it inside this call.
    std::function<void(W &)> act;
};

TEST_F(PromptWindows, EveryWayOfClosingTheListSendsExactlyOneLine)
{
    // A list titled Customers at geometry 0,0,0,0 with two items. The second item ends in {CR}x,
    // which the window must cut at the carriage return.
    const QString message = msg("~LISTBOX~{FS}Customers{FS}0,0,0,0{FS}  1234  Smith{FS}5678 Jones{CR}x");
    auto select = [](frmList &w, int row) { w.lstItems->setCurrentRow(row); };
    // firstWord and entryOpen are copied into gListFirstWord and gEntryScreenOpen before the
    // window opens. line is the one line the host must receive, and answer is gListAnswer
    // afterwards.
    const struct {
        CloseWay<frmList> way;
        bool firstWord, entryOpen;
        const char *line, *answer; // answer: gListAnswer afterwards
    } rows[] = {
        {{"OK on a line", [&](frmList &w) { select(w, 0); w.cmdOK->click(); }}, true, true, "1234{CR}", "1234"},
        {{"OK, whole line", [&](frmList &w) { select(w, 0); w.cmdOK->click(); }}, false, true, "  1234  Smith{CR}", "  1234  Smith"},
        {{"OK, no entry screen", [&](frmList &w) { select(w, 1); w.cmdOK->click(); }}, true, false, "5678{CR}", "stale"},
        {{"double click", [&](frmList &w) { select(w, 1); emit w.lstItems->itemDoubleClicked(w.lstItems->item(1)); }}, false, true, "5678 Jones{CR}", "5678 Jones"},
        {{"Enter on a line", [&](frmList &w) { select(w, 1); QTest::keyClick(w.lstItems, Qt::Key_Return); }}, true, true, "5678{CR}", "5678"},
        {{"OK without a line", [](frmList &w) { w.cmdOK->click(); }}, true, true, "{CR}", ""},
        {{"Cancel", [&](frmList &w) { select(w, 0); w.cmdExit->click(); }}, true, true, "{CR}", ""},
        {{"Escape", [&](frmList &w) { select(w, 0); QTest::keyClick(&w, Qt::Key_Escape); }}, true, true, "{CR}", ""},
        {{"close box", [](frmList &w) { w.close(); }}, true, true, "{CR}", ""},
        {{"destroyed by its owner", [](frmList &w) { delete &w; }}, true, true, "{CR}", ""},
        {{"OK twice", [&](frmList &w) { select(w, 0); w.cmdOK_Click(); w.cmdOK_Click(); w.close(); }}, true, true, "1234{CR}", "1234"},
    };
    // Every row opens a fresh window on the same message and clears host.sent, so sent() holds
    // only that row's lines.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.way.name);
        host.sent.clear();
        gListFirstWord = r.firstWord;
        gEntryScreenOpen = r.entryOpen;
        // Seeding "stale" shows when a way leaves gListAnswer untouched. The "OK, no entry screen"
        // row, with gEntryScreenOpen false, expects it unchanged.
        gListAnswer = QStringLiteral("stale");
        // A QPointer because some rows delete or close the window themselves. The pointer then
        // reads null, and the delete below does nothing.
        QPointer<frmList> w = new frmList(message);
        w->show();
        ASSERT_EQ(w->lstItems->count(), 2);
        EXPECT_EQ(w->lstItems->item(1)->text(), "5678 Jones") << "cut before the carriage return";
        EXPECT_EQ(w->windowTitle(), "Customers");
        r.way.act(*w);
        // Deleting an already closed window must not send a second line. The "OK twice" row checks
        // the same rule for repeated clicks.
        delete w.data();
        // Exactly one line for every way. With firstWord, "  1234  Smith" gives "1234"; without
        // it, the whole line is sent with its leading blanks.
        EXPECT_EQ(sent(), QStringList{QString::fromLatin1(r.line)});
        EXPECT_EQ(gListAnswer, QString::fromLatin1(r.answer));
    }
}

TEST_F(PromptWindows, ListWithoutLinesAnswersABareReturnOnOk)
{
    // A list message with a title and no items at all.
    frmList w(msg("~LISTBOX~{FS}Nothing{FS}"));
    w.show();
    EXPECT_EQ(w.lstItems->count(), 0);
    w.cmdOK->click();
    // With no line to choose, OK still sends a bare carriage return, so the host is never left
    // waiting.
    EXPECT_EQ(sent(), QStringList{"{CR}"});
}

TEST_F(PromptWindows, ListIsPlacedByTheHostsGeometryAndKeptOnTheScreen)
{
    mdiMain &main = mdiMain::instance();
    main.setGeometry(100, 80, 700, 500);
    main.show();
    // Pixels converted to twips, used so that each tolerance below is two pixels at any screen
    // density.
    const double tpp = TwipsPerPixel(&main);
    // The main window's frame in twips. The list's host geometry is measured from it.
    const TwipBox m = FrameTwips(&main);
    {
        frmList w(msg("~LISTBOX~{FS}Placed{FS}300,450,3000,1500{FS}a"), &main);
        w.show();
        const TwipBox b = FrameTwips(&w);
        SCOPED_TRACE(QStringLiteral("main %1,%2 list %3,%4 %5x%6").arg(m.top).arg(m.left).arg(b.top).arg(b.left).arg(b.width).arg(b.height).toStdString());
        // The host's top of 300 and left of 450 are taken from the main frame, with a further 610
        // twips on the top as shown in the expectation. Width and height are the host's own 3000
        // and 1500.
        EXPECT_NEAR(b.top, m.top + 300 + 610, 2 * tpp);
        EXPECT_NEAR(b.left, m.left + 450, 2 * tpp);
        EXPECT_NEAR(b.width, 3000, 2 * tpp);
        EXPECT_NEAR(b.height, 1500, 2 * tpp);
        w.close();
    }
    {
        // Far below the screen: moved back onto it.
        frmList w(msg("~LISTBOX~{FS}Lost{FS}30000,30000,3000,1500{FS}a"), &main);
        w.show();
        // The screen's area in twips, to check that a placement at 30000,30000 is pulled back onto
        // it.
        const TwipBox screen = ScreenTwips(&w);
        const TwipBox b = FrameTwips(&w);
        SCOPED_TRACE(QStringLiteral("screen %1,%2 %3x%4 list %5,%6 %7x%8").arg(screen.top).arg(screen.left).arg(screen.width).arg(screen.height).arg(b.top).arg(b.left).arg(b.width).arg(b.height).toStdString());
        // The bottom and right edges may pass the screen's edge by at most one pixel.
        EXPECT_LE(b.top + b.height, screen.top + screen.height + tpp);
        EXPECT_LE(b.left + b.width, screen.left + screen.width + tpp);
        w.close();
    }
}

TEST_F(PromptWindows, EveryWayOfClosingThePasswordSendsExactlyOneLine)
{
    // A password prompt for the program name PAYROLL, which the window shows in lblPgm.
    const QString message = msg("~GETPASSWORD~{FS}PAYROLL");
    const struct {
        CloseWay<frmPassword> way;
        const char *line;
    } rows[] = {
        {{"OK", [](frmPassword &w) { w.txtPwd->setText("s3cret"); w.cmdOK->click(); }}, "s3cret{CR}"},
        {{"Enter in the box", [](frmPassword &w) { QTest::keyClicks(w.txtPwd, "abc"); QTest::keyClick(w.txtPwd, Qt::Key_Return); }}, "abc{CR}"},
        {{"empty password, OK", [](frmPassword &w) { w.cmdOK->click(); }}, "{CR}"},
        {{"Exit", [](frmPassword &w) { w.txtPwd->setText("typed"); w.cmdExit->click(); }}, "{CR}"},
        {{"Escape", [](frmPassword &w) { w.txtPwd->setText("typed"); QTest::keyClick(&w, Qt::Key_Escape); }}, "{CR}"},
        {{"close box", [](frmPassword &w) { w.close(); }}, "{CR}"},
        {{"destroyed by its owner", [](frmPassword &w) { delete &w; }}, "{CR}"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.way.name);
        host.sent.clear();
        // A QPointer for the same reason as in the list table: the "destroyed by its owner" row
        // deletes the window inside act.
        QPointer<frmPassword> w = new frmPassword(message);
        w->show();
        EXPECT_EQ(w->lblPgm->text(), "PAYROLL");
        r.way.act(*w);
        // When the window survived the close, its box must already be empty, even after "typed"
        // was set before Exit or Escape.
        if (w) {
            EXPECT_TRUE(w->txtPwd->text().isEmpty()) << "the password is not kept";
        }
        delete w.data();
        EXPECT_EQ(sent(), QStringList{QString::fromLatin1(r.line)});
    }
}

// Pasted text the password line cannot carry is refused whole, with a message: a carriage return
// or line feed would end the line early and type the rest into whatever the host asks next.
TEST_F(PromptWindows, PastedPasswordWithALineEndOrTheFrameCharacterIsRefused)
{
    const struct {
        const char *name;
        QString pasted;
        const char *said; // what the message names
    } rows[] = {
        {"carriage return", QStringLiteral("ab\rcd"), "character 13"},
        {"line feed", QStringLiteral("ab\ncd"), "character 10"},
        {"frame character", QStringLiteral("ab") + QChar(127), "character 127"},
        {"beyond Latin-1", QStringLiteral("ab\u20accd"), "\"\u20ac\""},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        host.sent.clear();
        ui.boxes.clear();
        frmPassword w(msg("~GETPASSWORD~{FS}PAYROLL"));
        w.show();
        // "pw" is typed first, so a refused paste can be seen to leave the earlier text as it was.
        QTest::keyClicks(w.txtPwd, QStringLiteral("pw"));
        QApplication::clipboard()->setText(r.pasted);
        // Ctrl+V pastes from the clipboard into the box, just as a user would.
        QTest::keyClick(w.txtPwd, Qt::Key_V, Qt::ControlModifier);
        // The whole paste is refused. No part of "ab…cd" is kept around the bad character.
        EXPECT_EQ(w.txtPwd->text(), "pw");
        // One box per refused paste. The message names the character, by code for control
        // characters or quoted for one beyond Latin-1.
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_TRUE(ui.boxes[0].text.contains(QString::fromUtf8(r.said))) << ui.boxes[0].text.toStdString();
        // After the refusal, Return sends only what was typed.
        QTest::keyClick(w.txtPwd, Qt::Key_Return);
        EXPECT_EQ(sent(), QStringList{"pw{CR}"});
    }
}

// A long help title or program name is cut to the window, never widening it past the screen: the
// buttons stay in reach.
TEST_F(PromptWindows, LongHostTitlesAreCutAndTheWindowsStayOnTheScreen)
{
    mdiMain &main = mdiMain::instance();
    main.resize(700, 500);
    main.show();
    // 400 W characters, far wider than any screen at normal font sizes.
    const QString longName = QString(400, QLatin1Char('W'));
    {
        frmPassword w(msg("~GETPASSWORD~{FS}") + longName, &main);
        w.show();
        // Lets the layout settle before the frame and button positions are measured.
        QCoreApplication::processEvents();
        EXPECT_EQ(w.lblPgm->text(), longName) << "the name itself is kept";
        EXPECT_LE(w.frameGeometry().width(), w.screen()->availableGeometry().width());
        // availableGeometry().right() is the last pixel inside the area, so the right edge of Exit
        // may reach right() + 1 and no further.
        EXPECT_LE(w.cmdExit->mapToGlobal(QPoint(w.cmdExit->width(), 0)).x(),
                  w.screen()->availableGeometry().right() + 1)
            << "Exit is out of reach";
        w.close();
    }
    // The long text is the help title, the field before the ten {AM} marks. Here it becomes
    // lblTitle.
    frmHelpText::ShowModeless(H("~FIELDHELP~{FS}CUSTNO{FS}AR.CUST{FS}") + longName +
                              H("{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}x"));
    frmHelpText *help = frmHelpText::loaded();
    ASSERT_NE(help, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(help->lblTitle->text(), longName);
    // The help window sits in a parent frame, and that frame must not grow wider than the main
    // window.
    EXPECT_LE(help->parentWidget()->width(), main.width());
}

// A list that the host gives a height of zero or below, or a tiny size, opens large enough to use.
TEST_F(PromptWindows, AListWithANegativeHeightOpensLargeEnoughToUse)
{
    mdiMain &main = mdiMain::instance();
    main.setGeometry(100, 80, 700, 500);
    main.show();
    // The first case has a negative height, the second has negative width and height, and the
    // third is 15 by 15 twips, smaller than a usable list.
    for (const char *geometry : {"300,450,3000,-2000", "300,450,-5,-5", "300,450,15,15"}) {
        SCOPED_TRACE(geometry);
        frmList w(msg("~LISTBOX~{FS}Small{FS}") + QString::fromLatin1(geometry) + msg("{FS}a{FS}b"), &main);
        w.show();
        const TwipBox b = FrameTwips(&w);
        // Each size is raised to at least the minimum list size, less two pixels of tolerance.
        EXPECT_GE(b.height, kMinListHeight - 2 * TwipsPerPixel(&w));
        EXPECT_GE(b.width, kMinListWidth - 2 * TwipsPerPixel(&w));
        w.close();
    }
}

// ---- locator ---------------------------------------------------------------------------------

class Locator : public PromptWindows
{
protected:
    // The fake host records: the CUSTNAME locator names its title and the index file NAMEINDEX.
    // SMITH holds eight keys, JONES nine, and EMPTY has an empty first attribute.
    void SetUp() override
    {
        PromptWindows::SetUp();
        gLocatorId = QStringLiteral("CUSTNAME");
        records[{"LOCATOR", "CUSTNAME"}] = H("Customers by name{AM}NAMEINDEX");
        records[{"NAMEINDEX", "SMITH"}] = H("C1{VM}C2{VM}C3{VM}C4{VM}C5{VM}C6{VM}C7{VM}C8");
        records[{"NAMEINDEX", "JONES"}] = H("J1{VM}J2{VM}J3{VM}J4{VM}J5{VM}J6{VM}J7{VM}J8{VM}J9");
        records[{"NAMEINDEX", "EMPTY"}] = H("{AM}x");
    }
    // Every read is logged in reads as "file key", in order. A pair missing from records answers
    // NotOnHost, which the rows use for words not in the index.
    frmLocate::RecordReader reader()
    {
        return [this](const QString &file, const QString &key, QString *record) {
            reads << file + QLatin1Char(' ') + key;
            const auto it = records.find({file, key});
            if (it == records.end())
                return frmLocate::ReadOutcome::NotOnHost;
            *record = it->second;
            return frmLocate::ReadOutcome::Found;
        };
    }
    std::map<std::pair<QString, QString>, QString> records;
    QStringList reads;
};

// These rows show the rule: eight keys close the dialog at once, and nine ask for a limiter,
// reporting "9 records found".
TEST_F(Locator, SearchesTable)
{
    const struct {
        const char *name;
        const char *word;      // typed, then Enter
        const char *limiter;   // nullptr: not asked / not typed; typed, then Enter
        bool exitAtEnd;        // Exit pressed after what was typed
        const char *wordOut, *limiterOut, *found;
        bool closed;
        QStringList reads;
    } rows[] = {
        {"8 keys return at once, upper-cased", " smith ", nullptr, false, "SMITH", "", "", true,
         {"LOCATOR CUSTNAME", "NAMEINDEX SMITH"}},
        {"9 keys ask for a limiter", "jones", "ab ", false, "JONES", "AB", "9 records found", true,
         {"LOCATOR CUSTNAME", "NAMEINDEX JONES"}},
        {"empty limiter", "jones", "", false, "JONES", "", "9 records found", true,
         {"LOCATOR CUSTNAME", "NAMEINDEX JONES"}},
        {"Exit while the limiter is asked", "jones", nullptr, true, "", "", "9 records found", true,
         {"LOCATOR CUSTNAME", "NAMEINDEX JONES"}},
        {"empty attribute counts as one key", "empty", nullptr, false, "EMPTY", "", "", true,
         {"LOCATOR CUSTNAME", "NAMEINDEX EMPTY"}},
        {"blanks close without a search", "   ", nullptr, false, "", "", "", true, {}},
        {"word not in the index", "brown", nullptr, false, "", "", "No records found", false,
         {"LOCATOR CUSTNAME", "NAMEINDEX BROWN"}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        reads.clear();
        QPointer<frmLocate> w = new frmLocate(reader());
        w->show();
        QTest::keyClicks(w->txtLocWord, QString::fromLatin1(r.word));
        QTest::keyClick(w->txtLocWord, Qt::Key_Return);
        // The box is upper-cased in place, blanks and all. The stored gLocatorWord is trimmed, so
        // " smith " is stored as "SMITH".
        EXPECT_EQ(w->txtLocWord->text(), Latin1ToUpper(QString::fromLatin1(r.word)));
        EXPECT_EQ(w->lblFound->text(), r.found);
        // Only rows whose found text starts with a digit count as limiter rows. In those, the
        // dialog swaps OK for Continue and locks the word box.
        if (QLatin1String(r.found).endsWith(QLatin1String(" records found")) && r.found[0] >= '0' && r.found[0] <= '9') {
            EXPECT_TRUE(w->AskingLimiter());
            EXPECT_TRUE(w->txtLimiter->isVisibleTo(w) && w->cmdContinue->isVisibleTo(w));
            EXPECT_FALSE(w->cmdOK->isVisibleTo(w) || w->txtLocWord->isEnabled());
        }
        // A nullptr limiter means nothing is typed into the limiter box.
        if (r.limiter) {
            QTest::keyClicks(w->txtLimiter, QString::fromLatin1(r.limiter));
            QTest::keyClick(w->txtLimiter, Qt::Key_Return);
        }
        if (r.exitAtEnd)
            w->cmdExit->click();
        // Every row closes the dialog except the one for a word not in the index, which stays open
        // to show "No records found".
        EXPECT_EQ(w->isVisible(), !r.closed);
        delete w.data();
        // The outputs are only defined once the dialog has closed. Exit during the limiter leaves
        // both of them empty.
        if (r.closed) {
            EXPECT_EQ(gLocatorWord, r.wordOut);
            EXPECT_EQ(gLocatorLimiter, r.limiterOut);
        }
        EXPECT_EQ(reads, r.reads);
        // The dialog reads only through the reader passed to it.
        EXPECT_TRUE(host.sent.isEmpty()) << "the dialog never writes to the host";
    }
}

TEST_F(Locator, MissingLocatorSaysSoAndARetryCanSucceed)
{
    // An id with no locator record, so the first search fails at its first read.
    gLocatorId = QStringLiteral("NOSUCH");
    frmLocate w(reader());
    w.show();
    w.txtLocWord->setText(QStringLiteral("smith"));
    w.cmdOK->click();
    // The failure is shown in the dialog and the dialog stays open, so the user can retry.
    EXPECT_EQ(w.lblFound->text(), "Locator file NOSUCH is invalid!");
    EXPECT_TRUE(w.isVisible());
    // With a valid id, the same OK succeeds and closes the dialog.
    gLocatorId = QStringLiteral("CUSTNAME");
    w.cmdOK->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(gLocatorWord, "SMITH");
    // Closing by the frame after a success keeps the answer.
    EXPECT_EQ(w.lblFound->text(), "");
}

TEST_F(Locator, ReadsGoToTheHostAndTheRequestCarriesWordAndLimiter)
{
    int answered = 0;
    // Answers only the two reads the search needs. answered counts them, to show both went through
    // the host and not through a fake reader.
    host.onLine = [&](const QString &line) {
        const QString l = readable(line);
        if (l.contains("READ{FS}LOCATOR{FS}CUSTNAME"))
            channel.Receive(H("{M}Customers by name{AM}NAMEINDEX{M}")), ++answered;
        else if (l.contains("READ{FS}NAMEINDEX{FS}JONES"))
            channel.Receive(H("{M}J1{VM}J2{VM}J3{VM}J4{VM}J5{VM}J6{VM}J7{VM}J8{VM}J9{M}")), ++answered;
    };
    // Locate runs the dialog modally, so the user's steps are queued to run inside its event loop.
    // activeModalWidget is then the dialog.
    QTimer::singleShot(0, [] {
        auto *w = qobject_cast<frmLocate *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->txtLocWord->setText(QStringLiteral("Jones"));
        w->cmdOK->click();
        w->txtLimiter->setText(QStringLiteral("j1"));
        w->cmdContinue->click();
    });
    // Locate returns only after Continue has closed the dialog.
    EXPECT_TRUE(frmLocate::Locate(QStringLiteral("CUSTNAME")));
    EXPECT_EQ(answered, 2);
    // The last line is the request carrying the locator id, the upper-cased word JONES and the
    // upper-cased limiter J1.
    EXPECT_EQ(sent().last(), "{M}SYLOCATR{FS}CUSTNAME{FS}JONES{FS}J1{M}{CR}");
}

// The reads through the host: its error answers give the dialog's own messages, a connection that
// is lost (while a read waits, or before it) is said to be lost, and the dialog can still be left.
TEST_F(Locator, ALostConnectionIsSaidToBeLostNotTakenForTheHostsAnswer)
{
    // The exact texts expected in lblFound when the connection is lost during a read, and when
    // there is none before one.
    const QString lost = QStringLiteral("The connection to the host closed before the host answered.");
    const QString none = QStringLiteral("There is no connection to the host.");
    const struct {
        const char *name;
        const char *dropAt;  // the read at which the host drops the connection, or nullptr
        const char *locator; // the host's answer to the locator read (without frame characters)
        const char *index;   // the host's answer to the index read
        QString found;
    } rows[] = {
        {"no such locator on the host", nullptr, "~ERRORMSG~{FS}CUSTNAME not on file", "",
         "Locator file CUSTNAME is invalid!"},
        {"no such word in the index", nullptr, "Customers by name{AM}NAMEINDEX",
         "~ERRORMSG~{FS}JONES not on file", "No records found"},
        {"lost at the locator read", "LOCATOR", "", "", lost},
        {"lost at the index read", "NAMEINDEX", "Customers by name{AM}NAMEINDEX", "", lost},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        host.sent.clear();
        // The connection is restored every row, because the lost-connection rows leave it dropped.
        channel.Connected();
        host.onLine = [&](const QString &line) {
            const QString l = readable(line);
            // The drop is queued, so it happens after this handler returns, while the dialog is
            // still waiting for the read's answer.
            if (r.dropAt && l.contains(QStringLiteral("READ{FS}%1{FS}").arg(QString::fromLatin1(r.dropAt))))
                QMetaObject::invokeMethod(
                    &channel, [this] { channel.ConnectionLost(); }, Qt::QueuedConnection);
            else if (l.contains("READ{FS}LOCATOR{FS}"))
                channel.Receive(H("{M}") + H(r.locator) + H("{M}"));
            else if (l.contains("READ{FS}NAMEINDEX{FS}"))
                channel.Receive(H("{M}") + H(r.index) + H("{M}"));
        };
        // Built without a reader, so its reads go to the host through channel.
        frmLocate w;
        w.show();
        w.txtLocWord->setText(QStringLiteral("jones"));
        w.cmdOK->click();
        EXPECT_EQ(w.lblFound->text(), r.found);
        EXPECT_TRUE(w.isVisible());
        // After a drop, a second search must fail at once from the connection state, without
        // writing anything.
        if (r.dropAt) {
            // Searching again finds the connection gone at once.
            const qsizetype before = host.sent.size();
            w.cmdOK->click();
            EXPECT_EQ(w.lblFound->text(), none);
            EXPECT_EQ(host.sent.size(), before) << "nothing more was sent";
        }
        // Every failure here goes to lblFound. None raises a message box.
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
        w.cmdExit->click();
        EXPECT_FALSE(w.isVisible());
        // Leaving by Exit after any failure stores no word.
        EXPECT_TRUE(gLocatorWord.isEmpty());
    }
}

// ---- help text -------------------------------------------------------------------------------

class HelpWindow : public PromptWindows
{
protected:
    // Key CUSTNO under AR.CUST, titled "Customer number", with ten {AM} marks before the text. Its
    // two lines are separated by {VM}.
    QString helpMessage() const
    {
        return H("~FIELDHELP~{FS}CUSTNO{FS}AR.CUST{FS}Customer number{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}"
                 "Line one{VM}Line two");
    }
    frmHelpText *open()
    {
        frmHelpText::ShowModeless(helpMessage());
        return frmHelpText::loaded();
    }
    void edit(frmHelpText *w, const QString &text) { w->txtHelp->setPlainText(text); }
    const QString writeLine = H("{M}WRITEHELP{FS}CUSTNO{FS}Line one{SVM}Line 2{FS}70{FS}{SVM}{M}{CR}");
};

TEST_F(HelpWindow, LoadsTitleTextAndCaption)
{
    frmHelpText *w = open();
    ASSERT_NE(w, nullptr);
    // gHelpLoaded is 1 while the window is open and 0 after it closes.
    EXPECT_EQ(gHelpLoaded, 1);
    EXPECT_EQ(gHelpKey, "CUSTNO");
    EXPECT_EQ(w->windowTitle(), "Help Key - CUSTNO  Pgm/Menu - AR.CUST");
    EXPECT_EQ(w->lblTitle->text(), "Customer number");
    // Each {VM} in the host's text becomes a line break in the editor.
    EXPECT_EQ(w->txtHelp->toPlainText(), "Line one\nLine two");
    // A second help message while it is open only brings it forward with the first text.
    frmHelpText::ShowModeless(H("~FIELDHELP~{FS}OTHER{FS}X{FS}Other{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}new"));
    // A second help message does not replace the open window or its text.
    EXPECT_EQ(frmHelpText::loaded(), w);
    EXPECT_EQ(w->txtHelp->toPlainText(), "Line one\nLine two");
    // Help commands send nothing while it is open.
    EXPECT_FALSE(RequestHelp(QStringLiteral("CUSTNO"), QStringLiteral("AR.CUST")));
    EXPECT_TRUE(host.sent.isEmpty());
}

TEST_F(HelpWindow, SaveAndExitTable)
{
    using services::MsgResult;
    // The question asked when an edited text is left by Exit.
    const QString question = QStringLiteral("Changes have been made! Do you wish to save the changes?");
    const struct {
        const char *name;
        bool edit;
        // When save is false, Exit is pressed instead.
        bool save;                 // Save pressed (else Exit)
        std::deque<MsgResult> answers;
        const char *hostReply;     // the host's answer to WRITEHELP
        QStringList sent;
        bool open;                 // the window is still open afterwards
        // The texts of the message boxes shown, in order.
        QStringList boxes;
    } rows[] = {
        {"unchanged Exit", false, false, {}, "OK", {"{CR}"}, false, {}},
        {"unchanged Save", false, true, {}, "OK", {"{CR}"}, false, {}},
        {"changed Save", true, true, {}, "OK", {"WRITE"}, false, {}},
        {"changed Exit, Yes", true, false, {MsgResult::Yes}, "OK", {"WRITE"}, false, {question}},
        {"changed Exit, No", true, false, {MsgResult::No}, "OK", {"{CR}"}, false, {question}},
        {"changed Exit, Cancel", true, false, {MsgResult::Cancel}, "OK", {}, true, {question}},
        {"changed Save refused", true, true, {}, "Key locked", {"WRITE"}, true,
         {"Error updating Help Text \nKey locked"}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        host.sent.clear();
        ui.boxes.clear();
        // The scripted replies are used, in order, by the boxes the window raises.
        ui.boxAnswers = r.answers;
        answerStores(r.hostReply);
        frmHelpText *w = open();
        QPointer<QWidget> frame = w->parentWidget();
        if (r.edit)
            edit(w, QStringLiteral("Line one\nLine 2"));
        (r.save ? w->cmdSave : w->cmdExit)->click();
        // Lets a pending close or store finish before checking.
        QCoreApplication::processEvents();
        QStringList expected;
        for (const QString &s : r.sent)
            expected << (s == QLatin1String("WRITE") ? readable(writeLine) : s);
        EXPECT_EQ(sent(), expected);
        EXPECT_EQ(ui.boxTexts(), r.boxes);
        EXPECT_EQ(frmHelpText::loaded() != nullptr, r.open);
        EXPECT_EQ(gHelpLoaded, r.open ? 1 : 0);
        // A Cancel, or a store the host refused, keeps the window open with its edits.
        if (r.open) {
            EXPECT_EQ(w->txtHelp->toPlainText(), "Line one\nLine 2") << "the edits stay";
            // Closing now still asks, and No gives the one carriage return.
            host.sent.clear();
            ui.boxAnswers = {MsgResult::No};
            w->cmdExit->click();
            EXPECT_EQ(sent(), QStringList{"{CR}"});
            EXPECT_EQ(frmHelpText::loaded(), nullptr);
        }
        QCoreApplication::processEvents();
    }
}

TEST_F(HelpWindow, ClosingWhileTheHostStoresTheTextWaitsForItsAnswer)
{
    frmHelpText *w = open();
    edit(w, QStringLiteral("Line one\nLine 2"));
    // Starts as true, so the test fails unless the close attempted during the store is refused.
    bool closedMeanwhile = true;
    host.onLine = [&](const QString &line) {
        if (!line.contains(QLatin1String("WRITEHELP")))
            return;
        // The frame is closed from inside the host's wait for the store. The window must refuse
        // it.
        closedMeanwhile = w->parentWidget()->close();
        // Exit pressed during the wait must not send its own carriage return.
        w->cmdExit->click();
        // The store is answered only after both attempts, and the window then closes.
        channel.Receive(H("{M}OK{M}"));
    };
    w->cmdSave->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(closedMeanwhile);
    EXPECT_EQ(sent(), QStringList{readable(writeLine)}) << "the store alone, no carriage return";
    EXPECT_EQ(frmHelpText::loaded(), nullptr);
}

TEST_F(HelpWindow, SaveWithoutAConnectionKeepsTheEditsAndSaysSo)
{
    frmHelpText *w = open();
    edit(w, QStringLiteral("Line one\nLine 2"));
    // The connection is dropped before Save, so the store cannot be sent.
    channel.ConnectionLost();
    // Uses the File menu's Save action rather than the button.
    w->mnuFileSave->trigger();
    EXPECT_TRUE(host.sent.isEmpty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    // The box says the text cannot be stored. The window stays open with the edits kept.
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("cannot be stored"))) << ui.boxes[0].text.toStdString();
    EXPECT_EQ(frmHelpText::loaded(), w);
    EXPECT_EQ(w->txtHelp->toPlainText(), "Line one\nLine 2");
}

TEST_F(HelpWindow, TheTerminalsUnloadClosesItByTheRules)
{
    frmHelpText *w = open();
    ASSERT_NE(w, nullptr);
    // Unloading an unedited window sends the same single carriage return as Exit does.
    frmHelpText::Unload();
    QCoreApplication::processEvents();
    EXPECT_EQ(frmHelpText::loaded(), nullptr);
    EXPECT_EQ(gHelpLoaded, 0);
    EXPECT_EQ(sent(), QStringList{"{CR}"});
}

// What the host sent comes back byte for byte: a non-breaking space (0xA0) stays one, in the line
// the user edited and in the lines the user never touched.
TEST_F(HelpWindow, SavingKeepsEveryByteTheHostSent)
{
    answerStores("OK");
    // "Net\xa0" and "30 days" are split into two literals because a hex escape runs over any hex
    // digits that follow. "\xa030" would read as a single escape.
    frmHelpText::ShowModeless(
        H("~FIELDHELP~{FS}TERMS{FS}AR.CUST{FS}Terms{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}"
          "Net\xa0"
          "30 days{VM}Due\xa0on receipt{VM}\xa0\xa0indented"));
    frmHelpText *w = frmHelpText::loaded();
    ASSERT_NE(w, nullptr);
    // Moves the cursor to the end, so " now" lands on the third line and the first two lines are
    // never touched.
    QTextCursor end = w->txtHelp->textCursor();
    end.movePosition(QTextCursor::End);
    w->txtHelp->setTextCursor(end);
    QTest::keyClicks(w->txtHelp, QStringLiteral(" now"));
    w->cmdSave->click();
    // Every 0xA0 from the host returns as it was sent, and the three lines are joined with {SVM}.
    EXPECT_EQ(sent(), QStringList{readable(H("{M}WRITEHELP{FS}TERMS{FS}Net\xa0"
                                             "30 days{SVM}Due\xa0on receipt{SVM}"
                                             "\xa0\xa0indented now{FS}70{FS}{SVM}{M}{CR}"))});
}

// ---- image -----------------------------------------------------------------------------------

class ImageWindow : public PromptWindows
{
protected:
    // Writes a solid picture of the given size and colour as a file in the test's directory, and
    // returns its path.
    QString picture(const QString &name, QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // The position and size fields go to the window as text. An empty field means the host gave no
    // value.
    void show(const QString &path, const char *top = "", const char *left = "", const char *width = "",
              const char *height = "")
    {
        gImagePath = path;
        gImageTop = QString::fromLatin1(top);
        gImageLeft = QString::fromLatin1(left);
        gImageWidth = QString::fromLatin1(width);
        gImageHeight = QString::fromLatin1(height);
        frmImage::ShowModeless();
    }
};

TEST_F(ImageWindow, ShowsAFixtureAtItsOwnSizeAndRescalesWithTheWindow)
{
    mdiMain::instance().resize(900, 700);
    mdiMain::instance().show();
    const QString path = picture(QStringLiteral("red.png"), QSize(120, 80), Qt::red);
    show(path);
    frmImage *w = frmImage::loaded();
    ASSERT_NE(w, nullptr);
    const double tpp = TwipsPerPixel(w);
    // With no host size given, the picture is shown at its own pixel size.
    EXPECT_EQ(w->ledPicture->ShownSize(), QSize(120, 80));
    EXPECT_EQ(w->windowTitle(), "Image Display - " + path);
    const TwipBox frame = FrameTwips(w->frame());
    // The frame is the picture in twips plus fixed margins. For example, at 15 twips per pixel the
    // width is 1800 + 120 = 1920 and the height is 1200 + 700 = 1900.
    EXPECT_NEAR(frame.width, 120 * tpp + 120, 2 * tpp);
    EXPECT_NEAR(frame.height, 80 * tpp + 700, 2 * tpp);

    // The user makes the window larger: the picture fills it.
    w->frame()->resize(w->frame()->width() + 60, w->frame()->height() + 40);
    QCoreApplication::processEvents();
    // The picture grows with it: 120 + 60 = 180 wide and 80 + 40 = 120 high.
    EXPECT_NEAR(w->ledPicture->ShownSize().width(), 180, 2);
    EXPECT_NEAR(w->ledPicture->ShownSize().height(), 120, 2);
    // Smaller than the margins: the picture is left alone.
    w->frame()->resize(3, 3);
    QCoreApplication::processEvents();
    EXPECT_NEAR(w->ledPicture->ShownSize().width(), 180, 2);
}

// A picture of one pixel, or host sizes of zero or below, give a window that can be seen.
TEST_F(ImageWindow, TinyPicturesAndSizesOfZeroOrBelowGiveAWindowThatCanBeSeen)
{
    mdiMain::instance().resize(900, 700);
    mdiMain::instance().show();
    const QString dot = picture(QStringLiteral("dot.png"), QSize(1, 1), Qt::red);
    const struct
    {
        const char *name, *width, *height;
    } rows[] = {{"one pixel", "", ""}, {"zero", "0", "0"}, {"below zero", "-600", "-1"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        show(dot, "", "", r.width, r.height);
        frmImage *w = frmImage::loaded();
        ASSERT_NE(w, nullptr);
        const double tpp = TwipsPerPixel(w);
        const TwipBox frame = FrameTwips(w->frame());
        // The frame is at least the minimum picture size plus the margins, less two pixels of
        // tolerance.
        EXPECT_GE(frame.width, kImageMinPicture + kImageMarginWidth - 2 * tpp);
        EXPECT_GE(frame.height, kImageMinPicture + kImageMarginHeight - 2 * tpp);
        EXPECT_GE(w->ledPicture->ShownSize().width(), int(kImageMinPicture / tpp) - 1);
        EXPECT_GE(w->ledPicture->ShownSize().height(), int(kImageMinPicture / tpp) - 1);
    }
}

TEST_F(ImageWindow, HostSizesNewPicturesWhileOpenAndBadPathsLeaveItAsItWas)
{
    mdiMain::instance().resize(900, 700);
    mdiMain::instance().show();
    // A first picture, 40 by 40, so the window is already open for the second command.
    show(picture(QStringLiteral("a.png"), QSize(40, 40), Qt::blue));
    frmImage *w = frmImage::loaded();
    ASSERT_NE(w, nullptr);
    const double tpp = TwipsPerPixel(w);
    // A second command while it is open shows the new picture at the host's size and place.
    const QString second = picture(QStringLiteral("b.png"), QSize(10, 10), Qt::green);
    // The host's sizes are in twips, so int(90 * tpp) by int(60 * tpp) must show as 90 by 60
    // pixels.
    show(second, "150", "300", QByteArray::number(int(90 * tpp)).constData(), QByteArray::number(int(60 * tpp)).constData());
    EXPECT_EQ(frmImage::loaded(), w);
    EXPECT_EQ(w->ledPicture->ShownSize(), QSize(90, 60));
    EXPECT_EQ(w->windowTitle(), "Image Display - " + second);
    const TwipBox frame = FrameTwips(w->frame());
    // The frame sits at the host's top 150 and left 300 in twips, within one pixel.
    EXPECT_NEAR(frame.top, 150, tpp);
    EXPECT_NEAR(frame.left, 300, tpp);

    const struct {
        const char *name;
        QString path;
    } bad[] = {
        {"missing file", dir.filePath(QStringLiteral("none.png"))},
        {"a directory", dir.path()},
        {"not a picture", [&] {
             const QString p = dir.filePath(QStringLiteral("text.png"));
             testsupport::writeFile(p, "plain text");
             return p;
         }()},
    };
    for (const auto &b : bad) {
        SCOPED_TRACE(b.name);
        ui.boxes.clear();
        show(b.path);
        // Each bad path gives exactly one box naming it.
        EXPECT_EQ(ui.boxTexts(), QStringList{"Invalid Image path " + b.path});
        // The picture and caption from the second command stay.
        EXPECT_EQ(w->ledPicture->ShownSize(), QSize(90, 60));
        EXPECT_EQ(w->windowTitle(), "Image Display - " + second);
    }
    // Activating it again re-reads nothing (no second box for a path gone bad).
    ui.boxes.clear();
    // Moving away and activating the window again must not reload the last path.
    mdiMain::instance().mdiArea->activateNextSubWindow();
    mdiMain::instance().mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->frame()));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(host.sent.isEmpty()) << "the host gets no answer";
}

TEST_F(ImageWindow, BigCameraPicturesShowAndUndecodablePicturesAreRefusedAsBadPaths)
{
    mdiMain::instance().resize(900, 700);
    mdiMain::instance().show();
    show(picture(QStringLiteral("first.png"), QSize(40, 40), Qt::blue));
    frmImage *w = frmImage::loaded();
    ASSERT_NE(w, nullptr);
    const double tpp = TwipsPerPixel(w);
    // Rounded rather than truncated, so the twips convert back to exactly 400 by 300 pixels.
    const QByteArray width = QByteArray::number(int(std::lround(400 * tpp)));
    const QByteArray height = QByteArray::number(int(std::lround(300 * tpp)));
    // Grabs the shown area and samples its centre pixel. An empty grab gives an invalid QColor.
    auto shownColour = [w] {
        const QImage shown = w->ledPicture->grab(QRect(QPoint(0, 0), w->ledPicture->ShownSize())).toImage();
        return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
    };

    // An ordinary camera picture: 8000 x 6000 pixels decode to more than Qt lets a reader
    // allocate by default.
    QImage camera(8000, 6000, QImage::Format_RGB888);
    camera.fill(QColor(200, 20, 20));
    const QString big = dir.filePath(QStringLiteral("DSC_0001.JPG"));
    ASSERT_TRUE(camera.save(big, "JPG", 90));
    // Frees the large decoded picture before the window reads the file.
    camera = QImage();
    show(big, "", "", width.constData(), height.constData());
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w->windowTitle(), "Image Display - " + big);
    EXPECT_EQ(w->ledPicture->ShownSize(), QSize(400, 300));
    const QColor red = shownColour();
    EXPECT_GT(red.red(), 150);
    // The earlier picture was blue. A high blue value would mean the new picture was not shown.
    EXPECT_LT(red.blue(), 60) << "the picture before it is shown instead";

    // Pictures whose description reads but whose pixels cannot be shown: the box of a bad path,
    // and the window keeps the picture and caption it had.
    auto encoded = [](const char *format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImage small(64, 64, QImage::Format_RGB32);
        small.fill(Qt::green);
        EXPECT_TRUE(small.save(&buffer, format));
        return bytes;
    };
    const QByteArray png = encoded("PNG");
    // A bitmap whose header claims 400000 x 400000 pixels (width and height at bytes 18 and 22):
    // its format is decoded whole, and no machine holds that.
    QByteArray huge = encoded("BMP");
    for (int i = 0; i < 4; ++i)
        huge[18 + i] = huge[22 + i] = char(quint32(400000) >> (8 * i));
    const struct {
        const char *name;
        QByteArray bytes;
        const char *suffix;
    } undecodable[] = {
        {"pixel data cut off", png.left(png.size() / 2), ".png"},
        {"more pixels than the machine holds", huge, ".bmp"},
    };
    for (const auto &u : undecodable) {
        SCOPED_TRACE(u.name);
        // The row's name becomes the file name, with the suffix matching the content.
        const QString path = dir.filePath(QString::fromLatin1(u.name) + QLatin1String(u.suffix));
        ASSERT_TRUE(testsupport::writeFile(path, u.bytes));
        ui.boxes.clear();
        // The host's 600 by 600 is ignored when the picture fails to load.
        show(path, "", "", "600", "600");
        EXPECT_EQ(ui.boxTexts(), QStringList{"Invalid Image path " + path});
        EXPECT_EQ(w->windowTitle(), "Image Display - " + big);
        EXPECT_EQ(w->ledPicture->ShownSize(), QSize(400, 300));
        // The red camera picture is still on screen, not a blank or partial one.
        EXPECT_EQ(shownColour(), red);
    }
}

} // namespace
