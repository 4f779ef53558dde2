// The entry window built from a screen definition, offscreen: where its controls go, their tab
// order and enabled states, and a build that fails.
#include "CustomerScreen.h"
#include "EntryFakes.h"
#include "FieldDef.h"
#include "HostWindows.h"
#include "MenuGlobals.h"
#include "UiServices.h"
#include "frmEntry.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Only the layout and field definitions are installed here, without the screen id or data file
// that customerscreen::Install sets.
class EntryWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        InitDelimiters();
        gLayoutRecord = customerscreen::Layout();
        gFieldDefs = customerscreen::FieldDefs();
    }
    void TearDown() override
    {
        frmEntry::Unload();
        ResetGlobals();
    }
    entrytest::FakeHost host;
    services::ScriptedUi ui;
    services::ScopedUi scoped{&ui};
};

// The expected pixel rectangle is built by passing each of the four layout values through the
// window's own Px.
QRect Twips(const frmEntry *w, int left, int top, int width, int height)
{
    return {w->Px(left), w->Px(top), w->Px(width), w->Px(height)};
}

} // namespace

TEST_F(EntryWindow, ControlsWhereTheGridPutsThem)
{
    frmEntry *w = frmEntry::Load(nullptr, &host);
    ASSERT_TRUE(w);
    EXPECT_TRUE(gEntryScreenOpen);
    // Field 9's empty definition yields no control, so eight fields remain; field 8 is the combo,
    // 2 is the key and 10 is display-only.
    EXPECT_EQ(Show(gFieldNumbers), "2]3]4]5]6]7]8]10");
    EXPECT_EQ(Show(gFieldKinds), "T]T]T]T]T]T]C]T");
    EXPECT_EQ(Show(gFieldRoles), "K]]]]]]]D");
    EXPECT_EQ(gFieldCount, 8);
    EXPECT_EQ(gFirstKeyField, 2);

    // Seven layout entries give six labels, indexed from 1.
    ASSERT_EQ(w->lblDisp.size(), 6) << "the rule line makes no label";
    EXPECT_EQ(w->lblDisp[1]->text(), "Customer Number");
    // Labels step down 260 per layout row and take 135 per character: "Customer Number" has 15
    // characters, so its width is 2025.
    EXPECT_EQ(w->lblDisp[1]->geometry(), Twips(w, 260, 520, 15 * 135, 260));
    EXPECT_EQ(w->lblDisp[5]->geometry().topLeft(), Twips(w, 260, 8 * 260, 0, 0).topLeft());

    // Fields step down 255 per row, and the width adds 120 per character after the first to a base
    // of 255: 5 × 120 + 255 = 855.
    EXPECT_EQ(w->txtEntry[2]->geometry(), Twips(w, 2600, 510, 5 * 120 + 255, 255));
    // The length (6) limits what is typed, never what the program shows.
    QTest::keyClicks(w->txtEntry[2], QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(w->txtEntry[2]->text(), "ABCDEF");
    // SetControlText bypasses the typing limit; the empty string afterwards leaves the field blank
    // for the later checks.
    w->SetControlText(2, QStringLiteral("LONGER THAN SIX"));
    EXPECT_EQ(w->txtEntry[2]->text(), "LONGER THAN SIX");
    w->SetControlText(2, QString());
    EXPECT_EQ(w->txtEntry[2]->toolTip(), "Customer number");
    EXPECT_EQ(w->cboEntry[8]->geometry(), Twips(w, 2600, 9 * 255, 255 + 255, 255));
    EXPECT_EQ(w->cboEntry[8]->count(), 3);
    // The combo has its three choices but starts with none selected.
    EXPECT_EQ(w->cboEntry[8]->currentIndex(), -1);
    EXPECT_EQ(w->txtEntry[10]->geometry().left(), w->Px(3900));
    // OK sits 80 to the right of the key field's right edge: 2600 + 855 + 80 = 3535.
    EXPECT_EQ(w->cmdOK->geometry(), Twips(w, 2600 + 855 + 80, 510, 615, 300));
    EXPECT_EQ(w->lblDisp[1]->textFormat(), Qt::PlainText);

    // just built: key field enabled, data and display fields disabled, only OK, Exit, Help usable
    EXPECT_TRUE(w->txtEntry[2]->isEnabled());
    for (int f : {3, 4, 5, 6, 7, 10})
        EXPECT_FALSE(w->txtEntry[f]->isEnabled()) << f;
    EXPECT_FALSE(w->cboEntry[8]->isEnabled());
    for (QPushButton *b : {w->cmdOK, w->cmdExit, w->cmdHelp})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    for (QPushButton *b : {w->cmdSave, w->cmdCancel, w->cmdDelete})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w->mnuFileExit->isEnabled());
    EXPECT_FALSE(w->mnuFileSave->isEnabled());

    // tab order: the fields that take part in tabbing, in creation order, then the buttons
    for (int f : {3, 4, 5, 6, 7})
        w->txtEntry[f]->setEnabled(true);
    w->cboEntry[8]->setEnabled(true);
    QStringList order;
    QWidget *at = w->txtEntry[2];
    // The walk follows the focus chain and skips widgets that take no tab focus; eight steps pass
    // the seven tabbing fields and reach OK.
    for (int i = 0; i < 8; ++i) {
        order << at->objectName();
        at = at->nextInFocusChain();
        while (at->focusPolicy() == Qt::NoFocus || !(at->focusPolicy() & Qt::TabFocus))
            at = at->nextInFocusChain();
    }
    EXPECT_EQ(order, (QStringList{"txtEntry2", "txtEntry3", "txtEntry4", "txtEntry5", "txtEntry6", "txtEntry7",
                                  "cboEntry8", "cmdOK"}));
    EXPECT_FALSE(w->txtEntry[10]->focusPolicy() & Qt::TabFocus);
}

TEST_F(EntryWindow, CoversTheWindowItIsOpenedOver)
{
    // Loaded over a child widget, the window is reparented to that widget's parent and takes over
    // its geometry.
    QWidget frame;
    frame.resize(800, 600);
    auto *menu = new QWidget(&frame);
    menu->setGeometry(10, 20, 700, 500);
    frmEntry *w = frmEntry::Load(menu, &host);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->parentWidget(), &frame);
    EXPECT_EQ(w->geometry(), menu->geometry());
}

TEST_F(EntryWindow, AFailedBuildShowsWhyAndLeavesNoScreenOpen)
{
    // A malformed definition makes Load return null, show the error box, and leave no window,
    // instance, count or field list behind.
    gFieldDefs = R("^0101051^01AB051]\\3");
    EXPECT_EQ(frmEntry::Load(nullptr, &host), nullptr);
    EXPECT_EQ(ui.boxTexts(), QStringList{"Error# 13\nType mismatch\nZ = 3"});
    EXPECT_FALSE(gEntryScreenOpen);
    EXPECT_EQ(frmEntry::instance(), nullptr);
    EXPECT_EQ(gFieldCount, 0);
    EXPECT_TRUE(gFieldNumbers.isEmpty());
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_NE(top->objectName(), "frmEntry");
}

TEST_F(EntryWindow, OneScreenAtATimeAndTheClosingRule)
{
    frmEntry *first = frmEntry::Load(nullptr, &host);
    ASSERT_TRUE(first);
    // The QPointer shows that the second Load deleted the first window.
    QPointer<frmEntry> old = first;
    frmEntry *second = frmEntry::Load(nullptr, &host);
    ASSERT_TRUE(second);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(frmEntry::instance(), second);

    // a record is open (File > Exit disabled): the window refuses to close
    second->mnuFileExit->setEnabled(false);
    EXPECT_FALSE(frmEntry::Unload());
    EXPECT_EQ(frmEntry::Load(nullptr, &host), nullptr);
    EXPECT_TRUE(gEntryScreenOpen);
    second->mnuFileExit->setEnabled(true);
    // A successful Unload also clears a pending request state.
    gRequestState = QStringLiteral("ReturnAns");
    EXPECT_TRUE(frmEntry::Unload());
    EXPECT_FALSE(gEntryScreenOpen);
    EXPECT_TRUE(gRequestState.isEmpty());
}

TEST_F(EntryWindow, HostOperationsReachTheOpenScreen)
{
    InstallEntryWindows();
    frmEntry *w = frmEntry::Load(nullptr, &host);
    ASSERT_TRUE(w);
    HostWindows *ops = documentWindows().EntryWindow;
    ASSERT_TRUE(ops);
    ops->SetEntryText(3, QStringLiteral("ACME"));
    ops->SelectEntryCombo(8, QStringLiteral("H"));
    EXPECT_EQ(w->txtEntry[3]->text(), "ACME");
    EXPECT_EQ(w->cboEntry[8]->currentText(), "H");
    for (int f : {3, 4, 5, 6, 7})
        w->txtEntry[f]->setEnabled(true);
    // MAINT leaves all data fields enabled; ENTRY disables field 7, the credit limit that is fixed
    // for a new customer, and keeps field 6 enabled.
    ops->SetEntryFieldAccess(QStringLiteral("MAINT"));
    for (int f : {3, 4, 5, 6, 7})
        EXPECT_TRUE(w->txtEntry[f]->isEnabled()) << f;
    ops->SetEntryFieldAccess(QStringLiteral("ENTRY"));
    EXPECT_FALSE(w->txtEntry[7]->isEnabled());
    EXPECT_TRUE(w->txtEntry[6]->isEnabled());
}
