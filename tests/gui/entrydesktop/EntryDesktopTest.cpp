// The entry window on a real desktop: typed keys, Tab and clicks through the X server.
#include "CustomerScreen.h"
#include "DynamicArray.h"
#include "EntryFakes.h"
#include "MenuGlobals.h"
#include "RealDesktop.h"
#include "TestSupport.h"
#include "UiServices.h"
#include "frmEntry.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Input reaches the program through the X server: the focus follows once the events are in.
bool FocusMovesTo(QWidget *w)
{
    return testsupport::waitUntil([w] { return QApplication::focusWidget() == w; }, 3000);
}

} // namespace

TEST(EntryDesktop, TypingTabbingRefusedCharactersAndExit)
{
    REQUIRE_REAL_DESKTOP();
    customerscreen::Install();
    services::ScriptedUi ui;
    services::ScopedUi scoped(&ui);
    entrytest::FakeHost host;
    host.files = customerscreen::Files();

    QPointer<frmEntry> w = frmEntry::Load(nullptr, &host);
    ASSERT_TRUE(w);
    ASSERT_TRUE(desktop::ShowActive(w));
    desktop::Settle(200);
    EXPECT_TRUE(FocusMovesTo(w->txtEntry[2])) << "the first key field has the focus";

    desktop::Type(QStringLiteral("42"));
    EXPECT_EQ(w->txtEntry[2]->text(), "42");
    // data fields are disabled until a record is open: Tab goes on to OK
    desktop::Keys(QStringLiteral("Tab"));
    EXPECT_TRUE(FocusMovesTo(w->cmdOK));

    // a character that cannot travel in a record (252 is the sub-value mark) is refused as typed
    desktop::Click(w->txtEntry[2]);
    ASSERT_TRUE(FocusMovesTo(w->txtEntry[2]));
    desktop::Keys(QStringLiteral("End"));
    desktop::Keys(QStringLiteral("udiaeresis"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return ui.boxes.size() == 1; }, 3000));
    EXPECT_EQ(w->txtEntry[2]->text(), "42");
    EXPECT_EQ(ui.boxes[0].text, "This field cannot hold character 252.");
    desktop::Keys(QStringLiteral("eacute"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return w->txtEntry[2]->text() == "42\u00e9"; }, 3000));

    // the screen as it looks with a record shown: data fields enabled, values through their
    // conversions, the terms code translated into its display field
    for (int f : {3, 4, 5, 6, 7})
        w->txtEntry[f]->setEnabled(true);
    w->cboEntry[8]->setEnabled(true);
    gScreenRecord = R("^000042^Acme Tools Ltd^12 Harbour Road^Portsmouth^NET30^250000^A");
    w->engine().ShowRecord();
    EXPECT_EQ(w->txtEntry[7]->text(), "2500.00");
    EXPECT_EQ(w->txtEntry[10]->text(), "Net 30 days");
    EXPECT_EQ(w->cboEntry[8]->currentText(), "A");
    desktop::Settle(100);
    desktop::Click(w->txtEntry[4]);
    EXPECT_TRUE(FocusMovesTo(w->txtEntry[4]));
    desktop::Keys(QStringLiteral("Tab"));
    EXPECT_TRUE(FocusMovesTo(w->txtEntry[5]));
    desktop::Keys(QStringLiteral("Tab Tab Tab"));
    EXPECT_TRUE(FocusMovesTo(w->cboEntry[8])) << "the display field takes no tab stop";
    desktop::Screenshot(QStringLiteral("entry-window"));

    for (int f : {3, 4, 5, 6, 7})
        w->txtEntry[f]->setEnabled(false);
    w->cboEntry[8]->setEnabled(false);
    desktop::Click(w->cmdExit);
    desktop::Settle(200);
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(gEntryScreenOpen);
    ResetGlobals();
}

// A person's record: the key typed and confirmed with Enter, a field changed, Save, the record
// opened again with the OK button and left with Cancel; a record the host locks for someone else.
TEST(EntryDesktop, OkSaveAndCancelWithRealClicksAndKeys)
{
    REQUIRE_REAL_DESKTOP();
    customerscreen::Install();
    services::ScriptedUi ui;
    services::ScopedUi scoped(&ui);
    entrytest::FakeHost host;
    host.files = customerscreen::Files();

    QPointer<frmEntry> w = frmEntry::Load(nullptr, &host);
    ASSERT_TRUE(w);
    ASSERT_TRUE(desktop::ShowActive(w));
    ASSERT_TRUE(FocusMovesTo(w->txtEntry[2]));
    desktop::Settle(100);

    // Enter in the key field runs OK: locked, read, shown
    desktop::Type(QStringLiteral("42"));
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return w->cmdSave->isEnabled(); }, 3000));
    EXPECT_EQ(host.requests.mid(0, 2), (QStringList{"LOCK 000042 L", "READ CUSTOMERS 000042"}));
    EXPECT_EQ(w->txtEntry[2]->text(), "000042") << "no carriage return in the key";
    EXPECT_FALSE(w->txtEntry[2]->isEnabled());
    EXPECT_FALSE(w->cmdOK->isEnabled());
    EXPECT_FALSE(w->cmdExit->isEnabled());
    EXPECT_EQ(w->txtEntry[7]->text(), "2500.00");
    EXPECT_EQ(w->txtEntry[10]->text(), "Net 30 days");
    EXPECT_TRUE(FocusMovesTo(w->txtEntry[3])) << "the user goes on in the first data field";
    desktop::Settle(100);
    desktop::Screenshot(QStringLiteral("entry-record-open"));

    // the town changed, then Save with a click
    desktop::Click(w->txtEntry[5]);
    ASSERT_TRUE(FocusMovesTo(w->txtEntry[5]));
    desktop::Keys(QStringLiteral("ctrl+a"));
    desktop::Type(QStringLiteral("Southsea"));
    desktop::Keys(QStringLiteral("Tab"));
    EXPECT_TRUE(FocusMovesTo(w->txtEntry[6]));
    desktop::Click(w->cmdSave);
    ASSERT_TRUE(testsupport::waitUntil([&] { return w->cmdOK->isEnabled(); }, 3000));
    EXPECT_TRUE(FocusMovesTo(w->txtEntry[2])) << "after Save the first key field";
    ASSERT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(Show(host.writes[0][2]), "Acme Tools Ltd^12 Harbour Road]Southsea^NET30^250000^A");
    EXPECT_TRUE(testsupport::waitUntil([&] { return host.requests.contains("LOCK 000042 U"); }, 3000));

    // opened again with the OK button, then Cancel: nothing written, back to the key
    host.files["CUSTOMERS"]["000042"] = host.writes[0][2];
    desktop::Click(w->cmdOK);
    ASSERT_TRUE(testsupport::waitUntil([&] { return w->cmdCancel->isEnabled(); }, 3000));
    EXPECT_EQ(w->txtEntry[5]->text(), "Southsea");
    desktop::Click(w->txtEntry[3]);
    ASSERT_TRUE(FocusMovesTo(w->txtEntry[3]));
    desktop::Type(QStringLiteral(" and Sons"));
    desktop::Click(w->cmdCancel);
    ASSERT_TRUE(testsupport::waitUntil([&] { return w->cmdOK->isEnabled(); }, 3000));
    EXPECT_TRUE(FocusMovesTo(w->txtEntry[2]));
    EXPECT_EQ(host.writes.size(), 1u);
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('|')).toStdString();

    // someone else holds the lock: the record is not read and the key can be typed again
    host.lockSucceeds = false;
    host.requests.clear();
    desktop::Keys(QStringLiteral("Return"));
    desktop::Settle(200);
    EXPECT_EQ(host.requests, QStringList{"LOCK 000042 L"});
    EXPECT_TRUE(w->txtEntry[2]->isEnabled());
    EXPECT_TRUE(FocusMovesTo(w->txtEntry[2]));

    // a right click on the key field: its Options pop-up offers only Help, which asks the host
    host.requests.clear();
    bool shown = false, help = false, others = true, fieldRests = false;
    // Polled, not waited for: the menu's own loop runs inside the click.
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!QApplication::activePopupWidget())
            return;
        poll.stop();
        shown = true;
        help = w->mnuOptHelp->isEnabled();
        others = w->mnuOptLocate->isEnabled() || w->mnuOptList->isEnabled();
        fieldRests = !w->txtEntry[2]->isEnabled();
        desktop::Settle(100);
        desktop::Screenshot(QStringLiteral("entry-options-popup"));
        desktop::Keys(QStringLiteral("Down Return"));
        QTimer::singleShot(3000, [] {
            if (QWidget *menu = QApplication::activePopupWidget())
                menu->close(); // never leave the test inside the menu
        });
    });
    poll.start();
    desktop::Click(w->txtEntry[2], QPoint(-1, -1), 3);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !host.requests.isEmpty(); }, 5000));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(help);
    EXPECT_FALSE(others);
    EXPECT_TRUE(fieldRests) << "the field rests while its menu is open";
    EXPECT_EQ(host.requests, QStringList{"READHELP CUSTNO AR.CUST"});
    EXPECT_TRUE(w->txtEntry[2]->isEnabled());
    EXPECT_TRUE(FocusMovesTo(w->cmdHelp));

    desktop::Click(w->cmdExit);
    EXPECT_TRUE(testsupport::waitUntil([&] { return w.isNull(); }, 3000));
    ResetGlobals();
}
