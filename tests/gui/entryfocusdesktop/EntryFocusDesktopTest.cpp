// Field entry and the record lock on both demo screens, on a real desktop: the focus that a message
// box gives back, the keyboard's Alt+S and Alt+C against the buttons' clicks, and a second user
// at another terminal who finds no lock left behind.
#include "EntryDesktopSession.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>

using namespace demosession;

namespace {

// A screen with the keys the tests type into it.
struct ScreenCase
{
    DemoScreen screen;
    const char *newKey;       // typed: a key not on file
    const char *newKeyStored; // as the key field stores it
    const char *oldKey;       // typed: a record on file
    const char *oldKeyStored;
    int editField;            // a text field the tests change
    const char *editText;
    std::vector<int> cleared; // fields with a default or a date of today when entered
};

const ScreenCase kCases[] = {
    {kCustomerScreen, "c7777", "C7777", "c1000", "C1000", 5, "Shelbyville", {5, 6, 9}},
    {kOrderScreen, "777", "000777", "101", "000101", 5, "12/24/26", {5}},
};

class EntryFocusOnDesktop : public EntryDesktopSession, public ::testing::WithParamInterface<ScreenCase>
{
protected:
    const DemoScreen &screen() const override { return GetParam().screen; }
    QString lockRequest(const char *key, const char *mode) const
    {
        return QStringLiteral("LOCK|%1|%2|%3|%4").arg(screen().screenId, screen().dataFile, key, mode);
    }
    QLineEdit *keyField() const { return w->txtEntry[gFirstKeyField]; }
    // Every field's text and every choice, as the user sees the screen.
    QStringList shown() const
    {
        QStringList out;
        for (auto it = w->txtEntry.cbegin(); it != w->txtEntry.cend(); ++it)
            out << QStringLiteral("%1=%2").arg(it.key()).arg(it.value()->text());
        for (auto it = w->cboEntry.cbegin(); it != w->cboEntry.cend(); ++it)
            out << QStringLiteral("C%1=%2").arg(it.key()).arg(it.value()->currentText());
        return out;
    }
    // Opens the record on file, changes the edit field by the keyboard and leaves the cursor there.
    void openAndEdit()
    {
        desktop::Keys(QStringLiteral("ctrl+a"));
        desktop::Type(QString::fromLatin1(GetParam().oldKey));
        desktop::Keys(QStringLiteral("Return"));
        ASSERT_TRUE(waitRecordOpen()) << recordRequests(0);
        QLineEdit *edit = w->txtEntry[GetParam().editField];
        desktop::Click(edit);
        ASSERT_TRUE(FocusMovesTo(edit));
        desktop::Keys(QStringLiteral("ctrl+a"));
        desktop::Type(QString::fromLatin1(GetParam().editText));
    }
    // What a command sends and leaves on the screen, up to the key field's lock being given up.
    struct Outcome
    {
        QStringList requests;
        QStringList screen;
    };
    Outcome runCommand(const std::function<void()> &command)
    {
        const qsizetype from = mark();
        command();
        EXPECT_TRUE(waitKeyEntry());
        EXPECT_TRUE(waitForRequest(from, lockRequest(GetParam().oldKeyStored, "U"))) << requestsText(from);
        desktop::Settle(300); // anything that would still follow the unlock
        // The record as read (the case logic's original record) is what the run before saved:
        // it is left out of the comparison.
        QStringList requests;
        for (const QString &r : requestsSince(from)) {
            QStringList fields = r.split(QLatin1Char('|'));
            if (fields.value(0) == QLatin1String("CASELOGIC") && fields.size() > 6)
                fields[6].clear();
            requests << fields.join(QLatin1Char('|'));
        }
        return {requests, shown()};
    }
};

} // namespace

TEST_P(EntryFocusOnDesktop, NoToTheAddQuestionGivesTheLockUp)
{
    MessageBoxAnswers answers({{QStringLiteral("Do you want to add this record?"), QStringLiteral("n")}});
    const qsizetype from = mark();
    desktop::Type(QString::fromLatin1(GetParam().newKey));
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(desktop::WaitFor([&] { return !answers.texts().isEmpty(); }, kStepMs));
    ASSERT_TRUE(waitKeyEntry()) << "the key field has the cursor again";
    EXPECT_TRUE(waitForRequest(from, lockRequest(GetParam().newKeyStored, "U"))) << recordRequests(from);
    EXPECT_EQ(recordRequests(from),
              (QStringList{lockRequest(GetParam().newKeyStored, "L"),
                           QStringLiteral("READ|%1|%2").arg(screen().dataFile, GetParam().newKeyStored),
                           lockRequest(GetParam().newKeyStored, "U")})
                  .join('\n')
                  .toStdString());
    EXPECT_TRUE(colleagueCanLock(QString::fromLatin1(GetParam().newKeyStored)));
}

TEST_P(EntryFocusOnDesktop, YesToTheAddQuestionEntersTheFirstDataField)
{
    MessageBoxAnswers answers({{QStringLiteral("Do you want to add this record?"), QStringLiteral("y")}});
    const qsizetype from = mark();
    desktop::Type(QString::fromLatin1(GetParam().newKey));
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(waitRecordOpen());
    QLineEdit *first = w->txtEntry[3];
    ASSERT_TRUE(FocusMovesTo(first)) << "the first data field takes the cursor";
    // Its entry ran: leaving it by Tab stores it (the order's customer number shows its name),
    // and the key field, stored by OK, is not processed again (its after-input hook runs no more).
    const qsizetype hooksOfTheKey = requestsSince(from).filter(QStringLiteral("|ai_CUSTNO|")).size();
    desktop::Type(QStringLiteral("C1000"));
    desktop::Keys(QStringLiteral("Tab"));
    ASSERT_TRUE(desktop::WaitFor([&] { return QApplication::focusWidget() != first; }));
    desktop::Settle(300);
    EXPECT_EQ(first->text(), "C1000");
    if (screen().tab == 1) {
        EXPECT_TRUE(desktop::WaitFor([&] {
            return w->txtEntry.value(4) && w->txtEntry[4]->text() == "Acme Trading";
        })) << "the customer number was stored when the cursor left it";
    } else {
        EXPECT_EQ(requestsSince(from).filter(QStringLiteral("|ai_CUSTNO|")).size(), hooksOfTheKey)
            << requestsText(from);
    }
    // Cancel gives the record and its lock up.
    desktop::Click(w->cmdCancel);
    ASSERT_TRUE(waitKeyEntry());
    EXPECT_TRUE(waitForRequest(from, lockRequest(GetParam().newKeyStored, "U"))) << recordRequests(from);
    EXPECT_TRUE(colleagueCanLock(QString::fromLatin1(GetParam().newKeyStored)));
}

TEST_P(EntryFocusOnDesktop, SaveAndCancelByTheirKeysDoWhatTheirButtonsDo)
{
    // Each command once by a click and once by its Alt key, with the cursor left in the changed
    // field: the same requests go out and the same screen is left.
    openAndEdit();
    const Outcome clickedSave = runCommand([&] { desktop::Click(w->cmdSave); });
    openAndEdit();
    const Outcome keyedSave = runCommand([&] { desktop::Keys(QStringLiteral("alt+s")); });
    EXPECT_EQ(keyedSave.requests, clickedSave.requests);
    EXPECT_EQ(keyedSave.screen, clickedSave.screen);

    openAndEdit();
    const Outcome clickedCancel = runCommand([&] { desktop::Click(w->cmdCancel); });
    openAndEdit();
    const Outcome keyedCancel = runCommand([&] { desktop::Keys(QStringLiteral("alt+c")); });
    EXPECT_EQ(keyedCancel.requests, clickedCancel.requests);
    EXPECT_EQ(keyedCancel.screen, clickedCancel.screen);
    desktop::Screenshot(QStringLiteral("entry-focus-after-alt-c-") + QString::fromLatin1(screen().name));

    // The screen left is cleared: no default or date carried into the next record.
    for (const int field : GetParam().cleared)
        EXPECT_EQ(w->txtEntry[field]->text(), "") << field;
    EXPECT_TRUE(colleagueCanLock(QString::fromLatin1(GetParam().oldKeyStored)));
}

INSTANTIATE_TEST_SUITE_P(BothDemoScreens, EntryFocusOnDesktop, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScreenCase> &info) {
                             return std::string(info.param.screen.name);
                         });

namespace {

class ExitOnDesktop : public EntryDesktopSession
{
};

} // namespace

TEST_F(ExitOnDesktop, TheExitQuestionSaysThatARecordIsOpen)
{
    ASSERT_TRUE(openC1000AndChangeTheCity(QStringLiteral("Shelbyville")));

    // The main window's close box (the window manager's Alt+F4); No keeps everything.
    MessageBoxAnswers answers({{QString(), QStringLiteral("n")}});
    desktop::Keys(QStringLiteral("alt+F4"));
    ASSERT_TRUE(desktop::WaitFor([&] { return !answers.texts().isEmpty(); }, kStepMs));
    desktop::Settle(300);
    EXPECT_EQ(answers.texts().value(0),
              "A record is open on the entry screen and has not been saved: its changes "
              "will be lost.\n\nExit the system?");
    EXPECT_EQ(answers.titles(), "Confirm Exit");
    ASSERT_TRUE(w);
    EXPECT_TRUE(mdiMain::instance().isVisible());
    EXPECT_TRUE(w->cmdSave->isEnabled());
    EXPECT_EQ(w->txtEntry[5]->text(), "Shelbyville");
}

TEST_F(ExitOnDesktop, AMessageBoxShowsItsWholeTitle)
{
    // A short text under a longer title: the box is wide enough for the title beside the frame's
    // buttons, so that the window manager need not cut it ("Req...Field").
    QString title;
    int boxWidth = 0, titleWidth = 0;
    MessageBoxAnswers answers({{QStringLiteral("Do you want to add this record?"), QStringLiteral("y")}});
    desktop::Type(QStringLiteral("c7777"));
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(waitRecordOpen());
    ASSERT_TRUE(FocusMovesTo(w->txtEntry[3]));
    desktop::WhenModal<QMessageBox>([&](QMessageBox *box) {
        title = box->windowTitle();
        QFont bold = box->font();
        bold.setBold(true);
        titleWidth = QFontMetrics(bold).horizontalAdvance(title);
        boxWidth = box->width();
        desktop::WaitExposed(box);
        desktop::Settle(300);
        desktop::Screenshot(QStringLiteral("entry-message-box-title"));
        desktop::Keys(QStringLiteral("Return"));
    });
    desktop::Click(w->cmdCancel); // the name is required
    ASSERT_TRUE(desktop::WaitFor([&] { return !title.isEmpty(); }, kStepMs));
    EXPECT_EQ(title, "Required Field");
    // The title, and room for the frame's icon, its three buttons and their margins (about a line
    // high each): with less the window manager cut it.
    EXPECT_GE(boxWidth, titleWidth + 7 * QFontMetrics(w->font()).height()) << boxWidth << " " << titleWidth;
}
