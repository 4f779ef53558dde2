// The values of a multi-valued field edited on a real desktop (Xvfb with openbox) with real keys,
// on both screens of the demo application against the host simulator: one value changed, one
// added, one removed, a key the host cannot store refused with its message (answered with a real
// key) and leaving the text as it was; what the host stores afterwards, read by a second user, is
// exactly the change.
#include "DemoSession.h"
#include "RealDesktop.h"

#include <memory>
#include "UiServices.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

using namespace demosession;

namespace {

// A value mark as the fields show it.
const QString kSep(QChar(0x2016));

class EntryValuesOnDesktop : public DemoSession
{
protected:
    void SetUp() override
    {
        if (!desktop::Available())
            GTEST_SKIP() << "needs a real desktop: run under tests/desktop/run";
        services::setUi(nullptr); // the program's own message boxes, answered with keys
        startSession({}, dataFolder());
        if (HasFatalFailure())
            return;
        mdiMain &main = mdiMain::instance();
        main.resize(1000, 720);
        ASSERT_TRUE(desktop::ShowActive(&main));
        ASSERT_TRUE(desktop::WaitExposed(&frmSubMenu::instance()));
        m_watchdog = std::make_unique<desktop::StuckDialogWatch>();
    }
    void TearDown() override
    {
        m_watchdog.reset();
        DemoSession::TearDown();
    }
    // The host's data, relative to the source tree.
    virtual QString dataFolder() const { return QStringLiteral("demo/data"); }

    // Double-clicks the first option of a tab of the host's menu and waits for its screen.
    void openScreen(int tab)
    {
        frmSubMenu &menu = frmSubMenu::instance();
        menu.tabMenu->setCurrentIndex(tab);
        QListWidget *list = menu.lstOptions[tab];
        ASSERT_TRUE(desktop::WaitExposed(list));
        desktop::DoubleClick(list->viewport(), list->visualItemRect(list->item(0)).center());
        w = waitForEntryWindow();
        ASSERT_TRUE(w);
        ASSERT_TRUE(desktop::WaitExposed(w));
    }
    void openRecord(const QString &key)
    {
        desktop::Type(key);
        desktop::Keys(QStringLiteral("Return"));
        ASSERT_TRUE(desktop::WaitFor([&] { return w->cmdSave->isEnabled(); }, kStepMs))
            << sim->transcript().right(600).toStdString();
    }
    void clickInto(QLineEdit *field)
    {
        desktop::Click(field);
        ASSERT_TRUE(desktop::WaitFor([&] { return QApplication::focusWidget() == field; }, 3000));
    }
    // A key the host cannot store, typed into the focused field: the program's message, closed
    // with Enter; the field keeps exactly its text and its cursor.
    void expectRefused(QLineEdit *field, const QString &key, const QString &message)
    {
        const QString before = field->text();
        const int cursor = field->cursorPosition();
        QString told;
        desktop::WhenModal<QMessageBox>([&](QMessageBox *box) {
            told = box->text();
            desktop::Screenshot(QStringLiteral("entry-values-refused"));
            desktop::Keys(QStringLiteral("Return"));
        });
        desktop::Type(key);
        ASSERT_TRUE(desktop::WaitFor([&] { return !told.isEmpty(); }, kStepMs));
        EXPECT_EQ(told, message);
        ASSERT_TRUE(desktop::WaitFor([&] { return QApplication::focusWidget() == field; }, 3000));
        EXPECT_EQ(field->text(), before);
        EXPECT_EQ(field->cursorPosition(), cursor);
    }
    void save()
    {
        desktop::Click(w->cmdSave);
        ASSERT_TRUE(
            desktop::WaitFor([&] { return w->cmdOK->isEnabled() && !w->cmdSave->isEnabled(); }, kStepMs));
    }

    QPointer<frmEntry> w;
    std::unique_ptr<desktop::StuckDialogWatch> m_watchdog;
};

} // namespace

TEST_F(EntryValuesOnDesktop, OrderEntryProductsAndQuantities)
{
    openScreen(1); // Orders: Order entry
    openRecord(QStringLiteral("101"));
    QLineEdit *products = w->txtEntry[7];
    QLineEdit *quantities = w->txtEntry[8];
    EXPECT_EQ(products->text(), "P100" + kSep + "P200");
    EXPECT_EQ(quantities->text(), "5" + kSep + "12");
    desktop::Settle(200);
    desktop::Screenshot(QStringLiteral("entry-values-order-read"));

    // P200 becomes P250, P300 is added, P100 goes; the quantities follow.
    clickInto(products);
    desktop::Keys(QStringLiteral("End BackSpace BackSpace"));
    desktop::Type(QStringLiteral("50"));
    expectRefused(products, QStringLiteral("\u20ac"),
                  QStringLiteral("This field cannot hold character 8364."));
    desktop::Type(QStringLiteral("]P300"));
    desktop::Keys(QStringLiteral("Home Delete Delete Delete Delete Delete"));
    EXPECT_EQ(products->text(), "P250" + kSep + "P300");
    desktop::Keys(QStringLiteral("Tab"));
    ASSERT_TRUE(desktop::WaitFor([&] { return QApplication::focusWidget() == quantities; }, 3000));
    desktop::Keys(QStringLiteral("End"));
    desktop::Type(QStringLiteral("]7"));
    desktop::Keys(QStringLiteral("Home Delete Delete"));
    EXPECT_EQ(quantities->text(), "12" + kSep + "7");
    desktop::Settle(200);
    desktop::Screenshot(QStringLiteral("entry-values-order-edited"));
    save();

    const QString vm(kVM);
    EXPECT_EQ(storedRecord(QStringLiteral("ORDERS"), QStringLiteral("000101")),
              QStringList({"C1000", "20810", "OPEN", "P250" + vm + "P300", "12" + vm + "7"}));
}

TEST_F(EntryValuesOnDesktop, CustomerNotes)
{
    openScreen(0); // Customers: Customer maintenance
    openRecord(QStringLiteral("c1002"));
    QLineEdit *notes = w->txtEntry[12];
    EXPECT_EQ(notes->text(), "Call before shipping" + kSep + "Dock 3");

    // "Dock 3" becomes "Dock 4", "Ring twice" is added, "Call before shipping" goes.
    clickInto(notes);
    desktop::Keys(QStringLiteral("End BackSpace"));
    desktop::Type(QStringLiteral("4"));
    expectRefused(notes, QStringLiteral("\u20ac"), QStringLiteral("This field cannot hold character 8364."));
    // A sub-value mark, a letter on European keyboards.
    expectRefused(notes, QStringLiteral("\u00fc"), QStringLiteral("This field cannot hold character 252."));
    desktop::Type(QStringLiteral("]Ring twice"));
    desktop::Keys(QStringLiteral("Home"));
    desktop::Keys(QStringList(21, QStringLiteral("Delete")).join(QLatin1Char(' ')));
    EXPECT_EQ(notes->text(), "Dock 4" + kSep + "Ring twice");
    desktop::Settle(200);
    desktop::Screenshot(QStringLiteral("entry-values-customer-edited"));
    save();

    const QString vm(kVM);
    EXPECT_EQ(storedRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C1002")),
              QStringList({"Corvan Mills", "22 River Lane" + vm + "Eastbrook", "COD", "100000", "21010",
                           "9900", "Dock 4" + vm + "Ring twice"}));
}

namespace {

// A screen with two fields the user never sees (hidden/): a column-99 field of several amounts,
// and a combo box with a converted default on row 99, named in the focus order as well.
class HiddenFieldsOnDesktop : public EntryValuesOnDesktop
{
protected:
    QString dataFolder() const override { return QStringLiteral("tests/gui/entryvaluesdesktop/hidden"); }
};

} // namespace

TEST_F(HiddenFieldsOnDesktop, TabAndEnterPassTheFieldsNeverShown)
{
    openScreen(0);
    openRecord(QStringLiteral("S1"));
    QLineEdit *name = w->txtEntry[3];
    QLineEdit *prices = w->txtEntry[6];
    ASSERT_TRUE(desktop::WaitFor([&] { return QApplication::focusWidget() == name; }, 3000));
    EXPECT_EQ(prices->text(), "1.00" + kSep + "2,500.50" + kSep + kSep + "0.07");

    // Tab goes to the next field on the screen, and what is typed lands where the user sees it.
    desktop::Keys(QStringLiteral("Tab"));
    EXPECT_TRUE(desktop::WaitFor([&] { return QApplication::focusWidget() == prices; }, 3000))
        << "the focus went to " << QApplication::focusWidget()->objectName().toStdString();
    desktop::Keys(QStringLiteral("End"));
    desktop::Type(QStringLiteral("]9"));
    // Enter follows the focus order, which names the field on row 99: it goes on to the next one.
    clickInto(name);
    desktop::Keys(QStringLiteral("End"));
    desktop::Type(QStringLiteral("s"));
    desktop::Keys(QStringLiteral("Return"));
    EXPECT_TRUE(desktop::WaitFor([&] { return QApplication::focusWidget() == prices; }, 3000))
        << "the focus went to " << QApplication::focusWidget()->objectName().toStdString();
    desktop::Settle(200);
    desktop::Screenshot(QStringLiteral("entry-values-hidden-edited"));
    save();

    const QString vm(kVM);
    EXPECT_EQ(storedRecord(QStringLiteral("SHOP"), QStringLiteral("S1")),
              QStringList({"Corner Shops", "100" + vm + "250050" + vm + "-75", "100000",
                           "100" + vm + "250050" + vm + vm + "7" + vm + "900"}));
}
