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
    ResetGlobals();
    InitDelimiters();
    gScreenId = QStringLiteral("AR.CUST");
    gLayoutRecord = customerscreen::Layout();
    gFieldDefs = customerscreen::FieldDefs();
    services::ScriptedUi ui;
    services::ScopedUi scoped(&ui);
    entrytest::FakeHost host;
    host.files["TERMS"]["NET30"] = R("Net 30 days");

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
