// A person's session in the demo customer screen on a real desktop (Xvfb with openbox), against
// the host simulator: the option double-clicked in the host's menu, keys typed into the fields,
// Enter and Tab moving the cursor as they really move it, the buttons clicked, the File menu opened
// from the main window's menu bar, the program's own message boxes answered with keys, and the
// right button's Options pop-up on a field, and the same pop-up from the keyboard.
#include "DemoSession.h"
#include "RealDesktop.h"
#include "UiServices.h"
#include "EntryDesktopSession.h"
#include "frmList.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

using namespace demosession;

namespace {

class EntrySessionOnDesktop : public EntryDesktopSession
{
};

} // namespace

TEST_F(EntrySessionOnDesktop, OpenChangeSaveAddAndPickFromTheList)
{
    desktop::Settle(200);
    desktop::Screenshot(QStringLiteral("entry-session-key-entry"));
    // A key typed in lower case and Enter: the record opens.
    desktop::Type(QStringLiteral("c1000"));
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(waitRecordOpen()) << sim->transcript().right(600).toStdString();
    EXPECT_EQ(w->txtEntry[2]->text(), "C1000");
    EXPECT_EQ(w->txtEntry[3]->text(), "Acme Trading");
    EXPECT_EQ(w->txtEntry[7]->text(), "Net 30 days");
    desktop::Settle(200);
    desktop::Screenshot(QStringLiteral("entry-session-record"));

    // The name changed by the keyboard; Enter and Tab move on field by field.
    desktop::Click(w->txtEntry[3]);
    ASSERT_TRUE(FocusMovesTo(w->txtEntry[3]));
    desktop::Keys(QStringLiteral("End"));
    desktop::Type(QStringLiteral(" Ltd"));
    desktop::Keys(QStringLiteral("Return"));
    EXPECT_TRUE(FocusMovesTo(w->txtEntry[4])) << "Enter goes to the next field";
    desktop::Keys(QStringLiteral("Tab"));
    EXPECT_TRUE(FocusMovesTo(w->txtEntry[5]));
    EXPECT_EQ(w->txtEntry[3]->text(), "Acme Trading Ltd") << "no carriage return in the text";

    desktop::Click(w->cmdSave);
    ASSERT_TRUE(waitKeyEntry());
    EXPECT_TRUE(w->txtEntry[3]->text().isEmpty());
    EXPECT_EQ(storedRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C1000")).value(0),
              "Acme Trading Ltd");

    // A key not on file: the question answered with the Y key.
    QString question, title;
    desktop::WhenModal<QMessageBox>([&](QMessageBox *box) {
        question = box->text();
        title = box->windowTitle();
        desktop::Screenshot(QStringLiteral("entry-session-add-question"));
        desktop::Keys(QStringLiteral("y"));
    });
    desktop::Keys(QStringLiteral("ctrl+a")); // the last key is still in the field
    desktop::Type(QStringLiteral("c2000"));
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(waitRecordOpen());
    EXPECT_EQ(question, "Do you want to add this record?");
    EXPECT_EQ(title, "New Record");
    ASSERT_TRUE(FocusMovesTo(w->txtEntry[3])) << "the first data field takes the cursor";
    desktop::Type(QStringLiteral("Delta Supplies"));
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(FocusMovesTo(w->txtEntry[4]));
    desktop::Type(QStringLiteral("9 Mill Road"));
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(FocusMovesTo(w->txtEntry[5]));
    desktop::Type(QStringLiteral("Northgate"));
    desktop::Keys(QStringLiteral("Tab"));
    ASSERT_TRUE(FocusMovesTo(w->txtEntry[6]));
    EXPECT_EQ(w->txtEntry[6]->text(), "NET30") << "the terms field offers its default";

    // The right button on the terms field: its Options pop-up, List from it, a line of the list.
    // The pop-up runs its own loop inside the click that opens it: its steps are set up first.
    QString caption;
    desktop::WhenModal<frmList>([&](frmList *list) {
        caption = list->windowTitle();
        desktop::Screenshot(QStringLiteral("entry-session-list"));
        desktop::Click(list->lstItems->viewport(),
                       list->lstItems->visualItemRect(list->lstItems->item(2)).center());
        desktop::Keys(QStringLiteral("Return"));
    });
    bool listOffered = false, locateOffered = true;
    WhenPopup(w->mnuOptions, [&](QMenu *popup) {
        desktop::Screenshot(QStringLiteral("entry-session-options-popup"));
        listOffered = w->mnuOptList->isEnabled();
        locateOffered = w->mnuOptLocate->isEnabled();
        desktop::Click(popup, popup->actionGeometry(w->mnuOptList).center());
    });
    desktop::Click(w->txtEntry[6], QPoint(-1, -1), 3);
    EXPECT_TRUE(listOffered);
    EXPECT_FALSE(locateOffered) << "the terms field has no locator";
    ASSERT_TRUE(desktop::WaitFor([&] { return w->txtEntry[6]->text() == QLatin1String("COD"); }, kStepMs));
    EXPECT_EQ(caption, "Terms");
    EXPECT_TRUE(
        desktop::WaitFor([&] { return w->txtEntry[7]->text() == QLatin1String("Cash on delivery"); }));
    EXPECT_TRUE(FocusMovesTo(w->cboEntry[8])) << "the answer was taken as if Enter had been pressed";
    // Enter in the credit-limit choices moves on and opens no list.
    desktop::Keys(QStringLiteral("Return"));
    EXPECT_TRUE(FocusMovesTo(w->txtEntry[9]));
    EXPECT_FALSE(w->cboEntry[8]->view()->isVisible());

    // Saved from the File menu of the menu bar.
    clickMenuBar(w->mnuFile, w->mnuFileSave);
    ASSERT_TRUE(waitKeyEntry());
    const QStringList added = storedRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C2000"));
    ASSERT_GE(added.size(), 3) << added.join('|').toStdString();
    EXPECT_EQ(added[0], "Delta Supplies");
    EXPECT_EQ(added[1], "9 Mill Road" + QString(kVM) + "Northgate");
    EXPECT_EQ(added[2], "COD");

    // Exit closes the screen; the menu is back.
    desktop::Click(w->cmdExit);
    EXPECT_TRUE(desktop::WaitFor([&] { return w.isNull(); }));
    EXPECT_FALSE(gEntryScreenOpen);
    frmSubMenu &menu = frmSubMenu::instance();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_TRUE(desktop::WaitFor([&] {
        return mdiMain::instance().menuBar()->actions() == menu.MenuBarActions();
    })) << "the menu's own menus are back on the bar";
}

TEST_F(EntrySessionOnDesktop, DeleteFromTheFileMenuAndTheLockOfAnotherUser)
{
    auto clerk = colleague();
    ASSERT_EQ(ask(*clerk, {"LOCK", "AR.CUST", "CUSTOMERS", "C1002", "L"}), QStringList{"OK"});

    // The colleague's lock: the host's text in a box, closed with Enter; back at the key.
    QString refusal;
    desktop::WhenModal<QMessageBox>([&](QMessageBox *box) {
        refusal = box->text();
        desktop::Screenshot(QStringLiteral("entry-session-locked"));
        desktop::Keys(QStringLiteral("Return"));
    });
    desktop::Type(QStringLiteral("c1002"));
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(desktop::WaitFor([&] { return !refusal.isEmpty(); }, kStepMs));
    EXPECT_EQ(refusal, "Record C1002 in CUSTOMERS is locked by clerk");
    ASSERT_TRUE(waitKeyEntry());
    EXPECT_TRUE(w->txtEntry[3]->text().isEmpty());

    // C1001 owes nothing: File > Delete, confirmed with Y.
    desktop::Keys(QStringLiteral("ctrl+a"));
    desktop::Type(QStringLiteral("c1001"));
    desktop::Click(w->cmdOK);
    ASSERT_TRUE(waitRecordOpen());
    QString confirm;
    desktop::WhenModal<QMessageBox>([&](QMessageBox *box) {
        confirm = box->text();
        desktop::Keys(QStringLiteral("y"));
    });
    clickMenuBar(w->mnuFile, w->mnuFileDelete);
    ASSERT_TRUE(waitKeyEntry());
    EXPECT_EQ(confirm, "Are you sure you want to Delete this record?");
    EXPECT_TRUE(storedRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C1001")).isEmpty());
}

TEST_F(EntrySessionOnDesktop, LeavingTheScreenByItsKeyGivesTheKeysBackToTheOptionList)
{
    // "E" as the key leaves the screen; the user is back in the option list they came from,
    // and the keyboard alone runs the next option.
    desktop::Type(QStringLiteral("e"));
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(desktop::WaitFor([&] { return w.isNull(); }, kStepMs));
    frmSubMenu &menu = frmSubMenu::instance();
    QListWidget *list = menu.lstOptions[kCustomerScreen.tab];
    EXPECT_TRUE(desktop::WaitFor([&] { return QApplication::focusWidget() == list; }, kStepMs))
        << "the focus is on " << qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                        : QStringLiteral("nothing"));
    desktop::Screenshot(QStringLiteral("entry-session-left-by-key"));
    ASSERT_GT(list->count(), 1);
    desktop::Keys(QStringLiteral("Down"));
    EXPECT_TRUE(desktop::WaitFor([&] { return list->currentRow() == 1; }, kStepMs)) << "the list takes the keys";
}

TEST_F(EntrySessionOnDesktop, TheFieldsOptionsOpenWithShiftF10AndTheMenuKey)
{
    desktop::Type(QStringLiteral("c1000"));
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(waitRecordOpen());
    QLineEdit *terms = w->txtEntry[6];

    // Each key opens the focused field's pop-up where the cursor stands; Escape closes it.
    for (const char *key : {"shift+F10", "Menu"}) {
        SCOPED_TRACE(key);
        desktop::Click(terms);
        ASSERT_TRUE(FocusMovesTo(terms));
        bool opened = false, listOffered = false;
        QPoint at;
        WhenPopup(w->mnuOptions, [&](QMenu *popup) {
            opened = true;
            listOffered = w->mnuOptList->isEnabled();
            at = popup->pos();
            desktop::Keys(QStringLiteral("Escape"));
        });
        desktop::Keys(QString::fromLatin1(key));
        ASSERT_TRUE(desktop::WaitFor([&] { return opened; }, kStepMs)) << "no pop-up";
        EXPECT_TRUE(listOffered);
        EXPECT_TRUE(
            QRect(terms->mapToGlobal(QPoint(0, 0)), terms->size() + QSize(0, terms->height())).contains(at))
            << "the pop-up is at the field";
        ASSERT_TRUE(desktop::WaitFor([&] { return !w->mnuOptions->isVisible(); }));
    }

    // List chosen from the pop-up with its key: a line of the list lands in the field.
    desktop::Click(terms);
    ASSERT_TRUE(FocusMovesTo(terms));
    desktop::WhenModal<frmList>([&](frmList *list) {
        desktop::Click(list->lstItems->viewport(),
                       list->lstItems->visualItemRect(list->lstItems->item(2)).center());
        desktop::Keys(QStringLiteral("Return"));
    });
    WhenPopup(w->mnuOptions, [&](QMenu *) { desktop::Keys(QStringLiteral("i")); });
    desktop::Keys(QStringLiteral("Menu"));
    EXPECT_TRUE(desktop::WaitFor([&] { return terms->text() == QLatin1String("COD"); }, kStepMs))
        << terms->text().toStdString();
}

namespace {

// The host goes away when the client writes.
class EntrySessionLostOnDesktop : public EntrySessionOnDesktop
{
protected:
    QStringList extraOptions() const override
    {
        return {QStringLiteral("--drop-on"), QStringLiteral("WRITE")};
    }
};

} // namespace

TEST_F(EntrySessionLostOnDesktop, TheEditsStayOnScreenAndTheScreenCanBeLeft)
{
    ASSERT_TRUE(openC1000AndChangeTheCity(QStringLiteral("Shelbyville")));
    // The program says why, over the record as the user left it.
    QString told;
    desktop::WhenModal<QMessageBox>([&](QMessageBox *box) {
        told = box->text();
        desktop::Screenshot(QStringLiteral("entry-session-after-disconnect"));
        desktop::Keys(QStringLiteral("Return"));
    });
    desktop::Click(w->cmdSave);
    ASSERT_TRUE(sim->waitForTranscript(QStringLiteral("S1 disconnected"), kStepMs));
    ASSERT_TRUE(desktop::WaitFor([&] { return !told.isEmpty(); }, kStepMs));
    EXPECT_EQ(told, "The record was not saved. The connection to the host closed before the host answered.");
    desktop::Settle(300);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->cmdSave->isEnabled());
    EXPECT_EQ(w->txtEntry[5]->text(), "Shelbyville");
    EXPECT_TRUE(mdiMain::instance().windowTitle().endsWith(QLatin1String(" - Not Connected")));

    desktop::Click(w->cmdCancel);
    ASSERT_TRUE(desktop::WaitFor([&] { return w->cmdExit->isEnabled(); }));
    desktop::Click(w->cmdExit);
    EXPECT_TRUE(desktop::WaitFor([&] { return w.isNull(); }));
}
