// A person's session in the demo application's customer screen, against the host simulator over
// a real Telnet connection: the program started from its session file, Customer maintenance chosen
// from the host's menu, and records opened, changed, saved, added and deleted the way a user does
// it, with keys typed into the fields and the window's buttons. What the host stored is read back
// by a second user at another terminal. The simulator writes each reply and the text around it
// in one write.
#include "DemoSession.h"
#include "ModalSteps.h"
#include "UiServices.h"
#include "frmList.h"
#include "frmLocate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace demosession;
using testsupport::waitUntil;

namespace {

// C1000 as demo/data holds it, attribute by attribute.
const QStringList kC1000{"Acme Trading",
                         "1 Main Street" + QString(kVM) + "Springfield",
                         "NET30",
                         "500000",
                         "20090",
                         "125050",
                         "Prefers morning deliveries"};

class EntrySession : public DemoSession
{
protected:
    void SetUp() override
    {
        services::setUi(&ui);
        startSession(extraOptions());
        if (HasFatalFailure())
            return;
        frmSubMenu &menu = frmSubMenu::instance();
        menu.tabMenu->setCurrentIndex(0);
        QListWidget *list = menu.lstOptions[0];
        list->setFocus();
        list->setCurrentRow(0); // Customer maintenance
        QTest::keyClick(list, Qt::Key_Return);
        w = waitForEntryWindow();
        ASSERT_TRUE(w);
    }
    void TearDown() override
    {
        DemoSession::TearDown();
        services::setUi(nullptr);
    }
    virtual QStringList extraOptions() const { return {}; }

    // The user puts the cursor into a field, replaces its text and leaves the keys there.
    void typeInto(QWidget *field, const QString &text)
    {
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == field; }))
            << field->objectName().toStdString();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }
    // A key typed into the first key field and confirmed with Enter.
    void enterKey(const QString &key)
    {
        typeInto(w->txtEntry[2], key);
        QTest::keyClick(w->txtEntry[2], Qt::Key_Return);
    }
    // The right button on a text field, then an item of its Options pop-up by its access key (the
    // pop-up runs its own loop inside the click).
    static void chooseFromOptions(QLineEdit *field, Qt::Key accessKey)
    {
        QTimer::singleShot(200, [accessKey] {
            if (QWidget *popup = QApplication::activePopupWidget())
                QTest::keyClick(popup, accessKey);
        });
        QTest::mouseClick(field, Qt::RightButton);
    }
    bool recordOpen() const { return w->cmdSave->isEnabled(); }
    bool inKeyEntry() const { return w->cmdOK->isEnabled() && !w->cmdSave->isEnabled(); }
    bool waitRecordOpen()
    {
        return waitUntil([&] { return recordOpen(); }, kStepMs);
    }
    // Back in key entry with the cursor in the key field, ready for the next key.
    bool waitKeyEntry()
    {
        return waitUntil([&] { return inKeyEntry() && QApplication::focusWidget() == w->txtEntry[2]; },
                         kStepMs);
    }
    // The record commands' state, as the buttons and the File menu show it.
    void expectRecordOpenState()
    {
        EXPECT_FALSE(w->txtEntry[2]->isEnabled()) << "the key is fixed while its record is open";
        EXPECT_FALSE(w->cmdOK->isEnabled());
        EXPECT_FALSE(w->cmdExit->isEnabled());
        EXPECT_FALSE(w->mnuFileExit->isEnabled());
        for (QPushButton *b : {w->cmdSave, w->cmdCancel, w->cmdDelete})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        for (QAction *a : {w->mnuFileSave, w->mnuFileCancel, w->mnuFileDelete})
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    }
    void expectKeyEntryState()
    {
        EXPECT_TRUE(w->txtEntry[2]->isEnabled());
        EXPECT_TRUE(w->cmdOK->isEnabled());
        EXPECT_TRUE(w->cmdExit->isEnabled());
        EXPECT_TRUE(w->mnuFileExit->isEnabled());
        for (QPushButton *b : {w->cmdSave, w->cmdCancel, w->cmdDelete})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        for (int f : {3, 4, 5, 6, 9, 12})
            EXPECT_FALSE(w->txtEntry[f]->isEnabled()) << f;
    }
    QStringList boxesSince(size_t from) const
    {
        QStringList out;
        for (size_t i = from; i < ui.boxes.size(); ++i)
            out << ui.boxes[i].text;
        return out;
    }

    services::ScriptedUi ui;
    QPointer<frmEntry> w;
};

} // namespace

TEST_F(EntrySession, OpenChangeSaveAndReadBack)
{
    qsizetype from = mark();
    enterKey(QStringLiteral("c1000"));
    ASSERT_TRUE(waitRecordOpen()) << requestsText(from);
    // The record is locked before it is read; the key went through the field's upper-case conversion.
    EXPECT_EQ(recordRequestsSince(from), "LOCK|AR.CUST|CUSTOMERS|C1000|L\n"
                                         "READ|CUSTOMERS|C1000");
    EXPECT_TRUE(waitForRequest(from, QStringLiteral("CASELOGIC|AR.CUST|0|AR.CASE|AfterRead|")));
    expectRecordOpenState();
    EXPECT_EQ(w->txtEntry[2]->text(), "C1000");
    EXPECT_EQ(w->txtEntry[3]->text(), "Acme Trading");
    EXPECT_EQ(w->txtEntry[4]->text(), "1 Main Street");
    EXPECT_EQ(w->txtEntry[5]->text(), "Springfield");
    EXPECT_EQ(w->txtEntry[6]->text(), "NET30");
    EXPECT_EQ(w->txtEntry[7]->text(), "Net 30 days")
        << "the terms code translated from the host's TERMS file";
    EXPECT_EQ(w->cboEntry[8]->currentText(), "5000.00");
    EXPECT_EQ(w->txtEntry[11]->text(), "1,250.50");
    EXPECT_EQ(w->txtEntry[12]->text(), "Prefers morning deliveries");
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
    // The lock is the host's: another user cannot have the record meanwhile, and the window does
    // not go while it is open.
    auto clerk = colleague();
    EXPECT_EQ(ask(*clerk, {"LOCK", "AR.CUST", "CUSTOMERS", "C1000", "L"}),
              QStringList({"~ERRORMSG~", "Record C1000 in CUSTOMERS is locked by demo"}));
    EXPECT_FALSE(frmEntry::Unload());
    ASSERT_TRUE(w);

    typeInto(w->txtEntry[3], QStringLiteral("Acme Trading Ltd"));
    QTest::keyClick(w->txtEntry[3], Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == w->txtEntry[4]; }))
        << "Enter moves on to the next field";
    from = mark();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    ASSERT_TRUE(waitKeyEntry()) << requestsText(from);
    // Saved, then unlocked by the return into the key field.
    ASSERT_TRUE(waitForRequest(from, QStringLiteral("LOCK|AR.CUST|CUSTOMERS|C1000|U")));
    const QStringList sent = QString::fromStdString(recordRequestsSince(from)).split(QLatin1Char('\n'));
    ASSERT_EQ(sent.size(), 2) << recordRequestsSince(from);
    EXPECT_TRUE(sent[0].startsWith(QLatin1String("WRITE|CUSTOMERS|C1000|Acme Trading Ltd<254>")))
        << sent[0].toStdString();
    EXPECT_TRUE(sent[0].endsWith(QLatin1String("|SYCRLOC"))) << sent[0].toStdString();
    EXPECT_EQ(sent[1], "LOCK|AR.CUST|CUSTOMERS|C1000|U");
    expectKeyEntryState();
    for (int f : {3, 4, 5, 6, 7, 11, 12})
        EXPECT_TRUE(w->txtEntry[f]->text().isEmpty())
            << "field " << f << " still shows " << w->txtEntry[f]->text().toStdString();
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();

    // Given up by the return to key entry: the colleague may have it now.
    EXPECT_EQ(ask(*clerk, {"LOCK", "AR.CUST", "CUSTOMERS", "C1000", "L"}), QStringList{"OK"});
    EXPECT_EQ(ask(*clerk, {"LOCK", "AR.CUST", "CUSTOMERS", "C1000", "U"}), QStringList{"OK"});

    // The host's store holds the change and nothing else changed.
    QStringList expected = kC1000;
    expected[0] = QStringLiteral("Acme Trading Ltd");
    EXPECT_EQ(storedRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C1000")), expected);

    // Opened again, the record shows what was saved; Cancel leaves it without writing.
    enterKey(QStringLiteral("C1000"));
    ASSERT_TRUE(waitRecordOpen());
    EXPECT_EQ(w->txtEntry[3]->text(), "Acme Trading Ltd");
    from = mark();
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    ASSERT_TRUE(waitKeyEntry());
    ASSERT_TRUE(waitForRequest(from, QStringLiteral("LOCK|AR.CUST|CUSTOMERS|C1000|U")));
    EXPECT_EQ(recordRequestsSince(from), "LOCK|AR.CUST|CUSTOMERS|C1000|U");
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
}

TEST_F(EntrySession, ANewCustomerIsAddedWhenTheUserSaysYes)
{
    qsizetype from = mark();
    ui.boxAnswers = {services::MsgResult::No};
    enterKey(QStringLiteral("c2000"));
    ASSERT_TRUE(waitUntil([&] { return ui.boxes.size() == 1; }, kStepMs)) << requestsText(from);
    EXPECT_EQ(ui.boxes[0].text, "Do you want to add this record?");
    EXPECT_EQ(ui.boxes[0].title, "New Record");
    EXPECT_EQ(ui.boxes[0].buttons, services::MsgButtons::YesNo);
    EXPECT_EQ(ui.boxes[0].icon, services::MsgIcon::Question);
    // No: back to key entry, nothing kept locked.
    ASSERT_TRUE(waitKeyEntry());
    ASSERT_TRUE(waitForRequest(from, QStringLiteral("LOCK|AR.CUST|CUSTOMERS|C2000|U")));
    EXPECT_EQ(recordRequestsSince(from), "LOCK|AR.CUST|CUSTOMERS|C2000|L\n"
                                         "READ|CUSTOMERS|C2000\n"
                                         "LOCK|AR.CUST|CUSTOMERS|C2000|U");
    EXPECT_TRUE(waitForRequest(from, QStringLiteral("CASELOGIC|AR.CUST|0|AR.CASE|NewItem|")));

    // Yes: the record is open for entry with the cursor in the first data field.
    from = mark();
    enterKey(QStringLiteral("c2000"));
    ASSERT_TRUE(waitRecordOpen());
    EXPECT_EQ(ui.boxes.size(), 2u);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == w->txtEntry[3]; }));
    QTest::keyClicks(w->txtEntry[3], QStringLiteral("Delta Supplies"));
    QTest::keyClick(w->txtEntry[3], Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == w->txtEntry[4]; }));
    QTest::keyClicks(w->txtEntry[4], QStringLiteral("9 Mill Road"));
    QTest::keyClick(w->txtEntry[4], Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == w->txtEntry[5]; }));
    QTest::keyClicks(w->txtEntry[5], QStringLiteral("Northgate"));
    QTest::keyClick(w->txtEntry[5], Qt::Key_Return);
    // The terms field offers its default.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == w->txtEntry[6]; }));
    EXPECT_EQ(w->txtEntry[6]->text(), "NET30");
    from = mark();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    ASSERT_TRUE(waitKeyEntry()) << boxesSince(2).join('|').toStdString();
    EXPECT_EQ(boxesSince(2), QStringList{});
    const QStringList stored = storedRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C2000"));
    ASSERT_GE(stored.size(), 3) << stored.join('|').toStdString();
    EXPECT_EQ(stored[0], "Delta Supplies");
    EXPECT_EQ(stored[1], "9 Mill Road" + QString(kVM) + "Northgate");
    EXPECT_EQ(stored[2], "NET30");
}

TEST_F(EntrySession, DeleteIsRefusedWithAnOpenBalanceAndDoneWithout)
{
    // C1000 owes 1,250.50.
    enterKey(QStringLiteral("C1000"));
    ASSERT_TRUE(waitRecordOpen());
    qsizetype from = mark();
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return ui.boxes.size() == 1; }, kStepMs));
    EXPECT_EQ(ui.boxes[0].text, "An open balance still exists! Cannot Delete.");
    EXPECT_EQ(ui.boxes[0].title, "Cannot Delete");
    EXPECT_TRUE(recordOpen());
    EXPECT_EQ(recordRequestsSince(from), "");
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    ASSERT_TRUE(waitKeyEntry());

    // C1001 owes nothing: the user confirms and the host deletes it.
    enterKey(QStringLiteral("C1001"));
    ASSERT_TRUE(waitRecordOpen());
    EXPECT_EQ(w->txtEntry[3]->text(), "Bolt & Nut Ltd");
    from = mark();
    ui.boxAnswers = {services::MsgResult::Yes};
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    ASSERT_TRUE(waitKeyEntry());
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].text, "Are you sure you want to Delete this record?");
    EXPECT_EQ(ui.boxes[1].title, "Delete Record?");
    ASSERT_TRUE(waitForRequest(from, QStringLiteral("LOCK|AR.CUST|CUSTOMERS|C1001|U")));
    EXPECT_EQ(recordRequestsSince(from), "DELETE|CUSTOMERS|C1001|SYCRLOC\n"
                                         "LOCK|AR.CUST|CUSTOMERS|C1001|U");
    EXPECT_TRUE(storedRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C1001")).isEmpty());
    EXPECT_TRUE(w->txtEntry[3]->text().isEmpty());
}

TEST_F(EntrySession, ARecordAnotherUserHasLockedIsRefusedWithTheHostsText)
{
    auto clerk = colleague();
    ASSERT_EQ(ask(*clerk, {"LOCK", "AR.CUST", "CUSTOMERS", "C1002", "L"}), QStringList{"OK"});

    const qsizetype from = mark();
    enterKey(QStringLiteral("C1002"));
    ASSERT_TRUE(waitUntil([&] { return ui.boxes.size() == 1; }, kStepMs)) << requestsText(from);
    EXPECT_EQ(ui.boxes[0].text, "Record C1002 in CUSTOMERS is locked by clerk");
    ASSERT_TRUE(waitKeyEntry());
    expectKeyEntryState();
    EXPECT_EQ(recordRequestsSince(from), "LOCK|AR.CUST|CUSTOMERS|C1002|L")
        << "nothing read, nothing to unlock";
    EXPECT_TRUE(w->txtEntry[3]->text().isEmpty());

    // The colleague is done: now it opens.
    ASSERT_EQ(ask(*clerk, {"LOCK", "AR.CUST", "CUSTOMERS", "C1002", "U"}), QStringList{"OK"});
    QTest::keyClick(w->txtEntry[2], Qt::Key_Return);
    ASSERT_TRUE(waitRecordOpen());
    EXPECT_EQ(w->txtEntry[3]->text(), "Corvan Mills");
    EXPECT_EQ(ask(*clerk, {"LOCK", "AR.CUST", "CUSTOMERS", "C1002", "L"}).value(0), "~ERRORMSG~")
        << "the program holds the lock now";
}

TEST_F(EntrySession, TheOptionsListAnswerLandsInItsField)
{
    enterKey(QStringLiteral("C1000"));
    ASSERT_TRUE(waitRecordOpen());

    // The user picks the second line of the host's list.
    QString caption;
    auto picked = WhenShown<frmList>([&](frmList *list) {
        caption = list->windowTitle();
        list->lstItems->setCurrentRow(1);
        QTest::keyClick(list->lstItems, Qt::Key_Return);
    });
    const qsizetype from = mark();
    chooseFromOptions(w->txtEntry[6], Qt::Key_I); // L&ist
    ASSERT_TRUE(Finished(picked));
    // The offscreen platform has no window manager to give the main window its activation back.
    w->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
    EXPECT_EQ(caption, "Terms");
    ASSERT_TRUE(waitUntil([&] { return w->txtEntry[6]->text() == QLatin1String("NET60"); }, kStepMs));
    EXPECT_EQ(requestsSince(from).value(0), "SYLIST|TERMS");
    EXPECT_TRUE(clientDataSince(from).contains(QLatin1String("NET60<13>")))
        << "the answer went back to the host";
    // Taken as if Enter had been pressed there: translated and the cursor moved on.
    EXPECT_TRUE(waitUntil([&] { return w->txtEntry[7]->text() == QLatin1String("Net 60 days"); }));
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == w->cboEntry[8]; }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : "no focus");
    EXPECT_TRUE(w->txtEntry[3]->text() == QLatin1String("Acme Trading")) << "no other field took the answer";

    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    ASSERT_TRUE(waitKeyEntry());
    EXPECT_EQ(storedRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C1000")).value(2), "NET60");
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
}

TEST_F(EntrySession, ACustomerFoundByTheLocatorOpens)
{
    // Right button on the key field, Locate: the name typed into the locator, the customer's key
    // picked from the host's list, and the key taken as if typed and confirmed with Enter.
    auto searched = WhenShown<frmLocate>([](frmLocate *d) {
        QTest::keyClicks(d->txtLocWord, QStringLiteral("acme"));
        QTest::keyClick(d->txtLocWord, Qt::Key_Return);
    });
    auto picked = WhenShown<frmList>([](frmList *list) {
        list->lstItems->setCurrentRow(0);
        QTest::keyClick(list->lstItems, Qt::Key_Return);
    });
    const qsizetype from = mark();
    chooseFromOptions(w->txtEntry[2], Qt::Key_L); // &Locate
    ASSERT_TRUE(Finished(searched));
    ASSERT_TRUE(Finished(picked));
    ASSERT_TRUE(waitRecordOpen()) << requestsText(from);
    EXPECT_EQ(w->txtEntry[2]->text(), "C1000");
    EXPECT_EQ(w->txtEntry[3]->text(), "Acme Trading");
    QStringList sent;
    for (const QString &r : requestsSince(from))
        if (!r.startsWith(QLatin1String("CASELOGIC|")) && !r.startsWith(QLatin1String("READ|DICTIONARY|")) &&
            !r.startsWith(QLatin1String("READ|TERMS|")))
            sent << r;
    EXPECT_EQ(sent.join(QLatin1Char('\n')).toStdString(), "READ|LOCATOR|CUSTNAME\n"
                                                          "READ|NAMEINDEX|ACME\n"
                                                          "SYLOCATR|CUSTNAME|ACME|\n"
                                                          "LOCK|AR.CUST|CUSTOMERS|C1000|L\n"
                                                          "READ|CUSTOMERS|C1000");
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
}

namespace {

// The host goes away when the client writes.
class EntrySessionLostOnWrite : public EntrySession
{
protected:
    QStringList extraOptions() const override
    {
        return {QStringLiteral("--drop-on"), QStringLiteral("WRITE")};
    }
};

} // namespace

TEST_F(EntrySessionLostOnWrite, TheEditsStayOnScreen)
{
    enterKey(QStringLiteral("C1000"));
    ASSERT_TRUE(waitRecordOpen());
    typeInto(w->txtEntry[3], QStringLiteral("Acme Trading Ltd"));
    typeInto(w->txtEntry[5], QStringLiteral("Shelbyville"));
    const qsizetype from = mark();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    ASSERT_TRUE(sim->waitForTranscript(QStringLiteral("S1 disconnected"), kStepMs));
    ASSERT_TRUE(waitForRequest(from, QStringLiteral("WRITE|CUSTOMERS|C1000|")));
    QTest::qWait(300);
    ASSERT_TRUE(w) << "the entry window is still there";
    EXPECT_TRUE(recordOpen()) << "the record stays open";
    EXPECT_EQ(w->txtEntry[2]->text(), "C1000");
    EXPECT_EQ(w->txtEntry[3]->text(), "Acme Trading Ltd");
    EXPECT_EQ(w->txtEntry[5]->text(), "Shelbyville");
    EXPECT_EQ(w->txtEntry[6]->text(), "NET30");
    // Nothing reached the host's store.
    EXPECT_EQ(storedRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C1000")), kC1000);

    // The user gives the record up and leaves the screen.
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return inKeyEntry(); }));
    QTest::mouseClick(w->cmdExit, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
    EXPECT_FALSE(gEntryScreenOpen);
}
