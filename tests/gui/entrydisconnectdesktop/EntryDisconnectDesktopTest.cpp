// The connection to the host lost at each request that the entry window's commands make (OK,
// Save, Delete, Cancel, Exit, Help, List, Locate), on a real desktop: the simulator closes the
// connection when the request arrives (--drop-on), or the host stops while one of the window's
// questions is open or before the command. Whatever the moment: the program keeps running, it
// says that the connection is gone, the user's edits stay on the screen unless the user gave them
// up, and the window can still be left with Exit.
#include "EntryDesktopSession.h"
#include "frmLocate.h"

#include <QLineEdit>
#include <QMessageBox>

using namespace demosession;

namespace {

enum class Command { OkOnFile, OkNewYes, OkNewNo, Save, Delete, Cancel, Exit, Help, List, Locate };

const QString kClosed = QStringLiteral("The connection to the host closed before the host answered.");
const QString kNone = QStringLiteral("There is no connection to the host.");

struct LostCase
{
    const char *name;
    const DemoScreen *screen;
    Command command;
    const char *dropOn; // the request at which the host closes the connection (--drop-on); "" none
    const char *stopAt; // the question during which the host stops; "" none, "before": before the command
    const char *answer; // the key that answers that question
    const char *key;    // typed into the key field
    QString told;       // what the program says ("" when the loss shows only in the title)
};

// clang-format off
const LostCase kCases[] = {
    {"OkLock", &kCustomerScreen, Command::OkOnFile, "LOCK", "", "", "c1000", "The record was not opened. " + kClosed},
    {"OkLockOrders", &kOrderScreen, Command::OkOnFile, "LOCK", "", "", "101", "The record was not opened. " + kClosed},
    {"OkRead", &kCustomerScreen, Command::OkOnFile, "READ|CUSTOMERS", "", "", "c1000", "The record was not read. " + kClosed},
    {"OkReadOrders", &kOrderScreen, Command::OkOnFile, "READ|ORDERS", "", "", "101", "The record was not read. " + kClosed},
    {"OkCaseLogic", &kCustomerScreen, Command::OkOnFile, "CASELOGIC", "", "", "c1000", "The record was not opened. " + kNone},
    {"OkAddQuestionYes", &kCustomerScreen, Command::OkNewYes, "", "Do you want to add this record?", "y", "c7777", ""},
    {"OkAddQuestionNo", &kOrderScreen, Command::OkNewNo, "", "Do you want to add this record?", "n", "777", ""},
    {"Save", &kCustomerScreen, Command::Save, "WRITE", "", "", "c1000", "The record was not saved. " + kClosed},
    {"SaveStopped", &kCustomerScreen, Command::Save, "", "before", "", "c1002", "The record was not saved. " + kNone},
    {"Delete", &kCustomerScreen, Command::Delete, "DELETE", "", "", "c1001", "The record was not deleted. " + kClosed},
    {"DeleteQuestion", &kOrderScreen, Command::Delete, "", "Are you sure you want to Delete this record?", "y", "101",
     "The record was not deleted. " + kNone},
    {"DeleteRefused", &kCustomerScreen, Command::Delete, "", "An open balance still exists! Cannot Delete.", "Return",
     "c1000", ""},
    {"CancelStopped", &kCustomerScreen, Command::Cancel, "", "before", "", "c1000", ""},
    {"ExitStopped", &kOrderScreen, Command::Exit, "", "before", "", "", ""},
    {"Help", &kCustomerScreen, Command::Help, "READHELP", "", "", "c1000", ""},
    {"List", &kCustomerScreen, Command::List, "SYLIST", "", "", "c1000", ""},
    {"Locate", &kCustomerScreen, Command::Locate, "SYLOCATR", "", "", "", ""},
};
// clang-format on

class ConnectionLost : public EntryDesktopSession, public ::testing::WithParamInterface<LostCase>
{
protected:
    const DemoScreen &screen() const override { return *GetParam().screen; }
    QStringList extraOptions() const override
    {
        if (*GetParam().dropOn == 0)
            return {};
        return {QStringLiteral("--drop-on"), QString::fromLatin1(GetParam().dropOn)};
    }
    bool notConnected() const
    {
        return mdiMain::instance().windowTitle().endsWith(QLatin1String(" - Not Connected"));
    }
    // The host goes away; the program has noticed.
    void stopHost()
    {
        sim->stop();
        EXPECT_TRUE(desktop::WaitFor([&] { return notConnected(); }, kStepMs));
    }
    void typeKey(const char *key)
    {
        desktop::Keys(QStringLiteral("ctrl+a"));
        desktop::Type(QString::fromLatin1(key));
        desktop::Keys(QStringLiteral("Return"));
    }
    // Opens the record and changes a field by the keyboard: the edit the tests look for.
    QLineEdit *openAndEdit()
    {
        typeKey(GetParam().key);
        EXPECT_TRUE(waitRecordOpen());
        QLineEdit *edit = w->txtEntry[gFirstKeyField + 1];
        desktop::Click(edit);
        EXPECT_TRUE(FocusMovesTo(edit));
        desktop::Keys(QStringLiteral("End"));
        desktop::Type(QStringLiteral(" X"));
        return edit;
    }
    // The right button on a text field, then an item of its Options pop-up.
    void fromOptions(QLineEdit *field, QAction *item)
    {
        WhenPopup(w->mnuOptions,
                  [item](QMenu *popup) { desktop::Click(popup, popup->actionGeometry(item).center()); });
        desktop::Click(field, QPoint(-1, -1), 3);
    }
};

} // namespace

TEST_P(ConnectionLost, TheProgramSaysSoKeepsTheEditsAndTheScreenCanBeLeft)
{
    const LostCase &c = GetParam();
    const QString stopAt = QString::fromLatin1(c.stopAt);
    std::vector<MessageBoxAnswers::Rule> rules;
    if (!stopAt.isEmpty() && stopAt != QLatin1String("before"))
        rules.push_back({stopAt, QString::fromLatin1(c.answer), [this] { stopHost(); }});
    rules.push_back({QStringLiteral("Do you want to add this record?"),
                     c.command == Command::OkNewNo ? QStringLiteral("n") : QStringLiteral("y"),
                     {}});
    rules.push_back({QStringLiteral("Are you sure"), QStringLiteral("y"), {}});
    MessageBoxAnswers answers(rules);

    QPointer<QLineEdit> edit;
    QString edited;
    const auto prepare = [&] {
        if (stopAt == QLatin1String("before"))
            stopHost();
    };
    switch (c.command) {
    case Command::OkOnFile:
    case Command::OkNewYes:
    case Command::OkNewNo:
        typeKey(c.key);
        break;
    case Command::Save:
        edit = openAndEdit();
        edited = edit->text();
        prepare();
        desktop::Click(w->cmdSave);
        break;
    case Command::Delete:
        typeKey(c.key);
        ASSERT_TRUE(waitRecordOpen());
        desktop::Click(w->cmdDelete);
        break;
    case Command::Cancel:
        edit = openAndEdit();
        prepare();
        desktop::Click(w->cmdCancel);
        ASSERT_TRUE(waitKeyEntry()) << "the user gave the record up";
        break;
    case Command::Exit:
        prepare();
        break;
    case Command::Help:
        edit = openAndEdit();
        edited = edit->text();
        desktop::Click(w->cmdHelp);
        break;
    case Command::List:
        edit = openAndEdit();
        edited = edit->text();
        fromOptions(w->txtEntry[6], w->mnuOptList);
        break;
    case Command::Locate:
        desktop::WhenModal<frmLocate>([](frmLocate *d) {
            desktop::Click(d->txtLocWord);
            desktop::Type(QStringLiteral("acme"));
            desktop::Keys(QStringLiteral("Return"));
        });
        fromOptions(w->txtEntry[gFirstKeyField], w->mnuOptLocate);
        break;
    }

    // The connection is gone and the program says so.
    ASSERT_TRUE(desktop::WaitFor([&] { return notConnected(); }, kStepMs))
        << sim->transcript().right(800).toStdString();
    if (!c.told.isEmpty()) {
        EXPECT_TRUE(desktop::WaitFor([&] { return answers.texts().contains(c.told); }, kStepMs))
            << answers.texts().join('|').toStdString();
    }
    desktop::Settle(300);
    if (c.command != Command::OkNewYes && c.command != Command::OkNewNo) {
        EXPECT_FALSE(answers.texts().contains(QStringLiteral("Do you want to add this record?")))
            << "a lost connection is no key not on file";
    }
    desktop::Screenshot(QStringLiteral("entry-connection-lost-") + QString::fromLatin1(c.name));

    // The window is still there, with the user's edit while the record is open.
    ASSERT_TRUE(w) << "the entry window is gone";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "no busy pointer is left";
    EXPECT_NE(w->cursor().shape(), Qt::WaitCursor);
    if (w->cmdSave->isEnabled()) {
        if (c.command == Command::OkNewYes) {
            // The record being added: its name is required before Cancel lets it go.
            desktop::Type(QStringLiteral("Zeta"));
        }
        if (edit) {
            EXPECT_EQ(edit->text(), edited) << "the edit stays on the screen";
        }
        desktop::Click(w->cmdCancel);
        ASSERT_TRUE(desktop::WaitFor([&] { return w && w->cmdExit->isEnabled(); }, kStepMs))
            << answers.texts().join('|').toStdString();
    }
    ASSERT_TRUE(desktop::WaitFor([&] { return w && w->cmdExit->isEnabled(); }, kStepMs));
    desktop::Click(w->cmdExit);
    EXPECT_TRUE(desktop::WaitFor([&] { return w.isNull(); }, kStepMs)) << "Exit leaves the screen";
    EXPECT_FALSE(gEntryScreenOpen);
}

INSTANTIATE_TEST_SUITE_P(AtEachRequest, ConnectionLost, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LostCase> &info) {
                             return std::string(info.param.name);
                         });
