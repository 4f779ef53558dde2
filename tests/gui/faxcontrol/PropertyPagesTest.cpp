// The fax control's property pages without a designer: what each page loads from the first
// selected control, what it writes back through the control's own rules, its enabling rules and
// its changed flag; and the Designer plugin that hosts them.
#include "CoverPage.h"
#include "General.h"
#include "Tamreler.h"
#include "TamrelerPropertyDialog.h"
#include "TamrelerPropertyPage.h"

#include <QCheckBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPluginLoader>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

#ifdef TAMREL_DESIGNER_PLUGIN
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#endif

using ::testing::ElementsAre;

namespace {

// Fixture with two controls that both start from their initial properties; every test gets a fresh
// pair, so values set in one test never reach another.
struct Pages : ::testing::Test
{
    Tamreler control;
    Tamreler other;
    // Names reported by control's propertyChanged, in the order emitted; other is never connected,
    // so writes to it never show up here.
    QStringList lets;

    void SetUp() override
    {
        control.InitProperties();
        other.InitProperties();
        // Connected after InitProperties, so the writes that set up the defaults are not recorded;
        // tests also clear lets just before ApplyChanges so that loading a page does not count
        // either.
        QObject::connect(&control, &Tamreler::propertyChanged, [this](const QString &n) { lets << n; });
    }
};

} // namespace

TEST_F(Pages, TheControlListsItsThreePagesInOrder)
{
    EXPECT_THAT(TamrelerPropertyPageNames(), ElementsAre("General", "CoverPage", "About"));
    QStringList captions;
    for (const QString &name : TamrelerPropertyPageNames()) {
        std::unique_ptr<TamrelerPropertyPage> page(CreateTamrelerPropertyPage(name));
        ASSERT_TRUE(page);
        captions << page->Caption();
    }
    EXPECT_THAT(captions, ElementsAre("Required Fax Information", "Fax Cover Page", "About"));
    // An unknown page name gives a null pointer instead of a page.
    EXPECT_EQ(CreateTamrelerPropertyPage("Advanced"), nullptr);
}

TEST_F(Pages, GeneralLoadsTheFirstSelectedControlAndAppliesInOrder)
{
    control.setProperty("ServerName", "fax1");
    control.setProperty("FaxDescription", "Invoices");
    control.setProperty("FaxNumberTo", "555-0100");
    control.setProperty("FaxNumberFrom", "555-0199");
    control.setProperty("FileName", "/tmp/r.txt");
    control.setProperty("text", "Hello");
    control.setProperty("FaxType", "Text");
    other.setProperty("ServerName", "not me");

    General page;
    // Two controls are selected, but the fields show only the first one's values; the second's
    // "not me" never appears.
    page.SetSelectedControls({&control, &other});
    EXPECT_EQ(page.txtServerName->text(), "fax1");
    EXPECT_EQ(page.txtFaxDescription->text(), "Invoices");
    EXPECT_EQ(page.txtFaxNumberTo->text(), "555-0100");
    EXPECT_EQ(page.txtFaxNumberFrom->text(), "555-0199");
    EXPECT_EQ(page.txtFileName->text(), "/tmp/r.txt");
    EXPECT_EQ(page.txtText->toPlainText(), "Hello");
    // Index 1 is the Text choice: a stored "Text" checks it, enables the text box and disables the
    // file name.
    EXPECT_TRUE(page.optFaxType[1]->isChecked());
    EXPECT_TRUE(page.txtText->isEnabled());
    EXPECT_FALSE(page.txtFileName->isEnabled());
    // What was loaded is no edit: the page is not changed until the user edits it.
    EXPECT_FALSE(page.Changed());

    page.txtServerName->setText("fax2");
    EXPECT_TRUE(page.Changed());
    // The list is cleared after the edit, so it holds only what ApplyChanges writes: all seven
    // properties in a fixed order, FaxType last, even though only the server name was edited.
    lets.clear();
    page.ApplyChanges();
    EXPECT_FALSE(page.Changed());
    EXPECT_THAT(lets, ElementsAre("text", "FileName", "FaxNumberFrom", "FaxNumberTo", "FaxDescription",
                                  "ServerName", "FaxType"));
    EXPECT_EQ(control.property("ServerName").toString(), "fax2");
    EXPECT_EQ(control.property("FaxType").toString(), "Text");
    // The second selected control is expected to keep its own server name after apply.
    EXPECT_EQ(other.property("ServerName").toString(), "not me");
}

TEST_F(Pages, GeneralFaxTypeRules)
{
    struct Row
    {
        const char *stored;
        int selected;
        const char *applied;
    };
    // Each row is the stored type, the option expected to be checked, and the value apply writes
    // back. For example, "" checks option 0 and applies "File", so a missing type is read and
    // written as File.
    const Row rows[] = {{"", 0, "File"}, {"File", 0, "File"}, {"Text", 1, "Text"}};
    for (const Row &r : rows) {
        // Declared inside the loop, it hides the fixture's control, so each row starts from a
        // control that never ran InitProperties.
        Tamreler control; // a control never given a fax type holds an empty one
        // Tests the first character, so the empty row skips setProperty and keeps the control's
        // empty type.
        if (*r.stored)
            control.setProperty("FaxType", r.stored);
        General page;
        page.SetSelectedControls({&control});
        EXPECT_TRUE(page.optFaxType[r.selected]->isChecked()) << r.stored;
        EXPECT_EQ(page.txtFileName->isEnabled(), r.selected == 0) << r.stored;
        EXPECT_EQ(page.txtText->isEnabled(), r.selected == 1) << r.stored;
        page.ApplyChanges();
        EXPECT_EQ(control.property("FaxType").toString(), r.applied) << r.stored;
    }
}

TEST_F(Pages, GeneralClickingAFaxTypeSwitchesTheFieldsAndMarksTheChange)
{
    General page;
    page.SetSelectedControls({&control});
    // Clears the flag that loading may have left, so the click that follows is the only thing that
    // can set it.
    page.SetChanged(false);
    page.optFaxType[1]->click();
    EXPECT_TRUE(page.Changed());
    EXPECT_TRUE(page.txtText->isEnabled());
    EXPECT_FALSE(page.txtFileName->isEnabled());
    page.optFaxType[0]->click();
    EXPECT_FALSE(page.txtText->isEnabled());
    EXPECT_TRUE(page.txtFileName->isEnabled());
}

TEST_F(Pages, CoverPageLoadsAppliesAndEnablesTheFrame)
{
    control.setProperty("CoverSubject", "March");
    control.setProperty("CoverText", "Please call.");
    control.setProperty("CoverSenderEmail", "a@example.com");
    control.setProperty("SendCoverPage", "No");
    CoverPage page;
    page.SetSelectedControls({&control});
    EXPECT_EQ(page.txtCoverSubject->text(), "March");
    EXPECT_EQ(page.txtCoverText->toPlainText(), "Please call.");
    EXPECT_EQ(page.txtCoverSenderEmail->text(), "a@example.com");
    // An empty date reads as today's, in the short date form.
    EXPECT_EQ(page.txtCoverDate->text(), QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    // "No" unchecks the box and disables the info frame, yet the cover text stays enabled, so the
    // frame's state does not reach it.
    EXPECT_EQ(page.chkSendCoverPage->checkState(), Qt::Unchecked);
    EXPECT_FALSE(page.fraCoverPageInfo->isEnabled());
    EXPECT_TRUE(page.txtCoverText->isEnabled());

    page.SetChanged(false);
    page.chkSendCoverPage->click();
    EXPECT_TRUE(page.Changed());
    EXPECT_TRUE(page.fraCoverPageInfo->isEnabled());
    // A partly checked box leaves the frame as it was after the click (enabled) and does not
    // switch it.
    page.chkSendCoverPage->setCheckState(Qt::PartiallyChecked);
    page.EnableCoverPageFrame();
    EXPECT_TRUE(page.fraCoverPageInfo->isEnabled()) << "the greyed state leaves the frame as it is";

    page.chkSendCoverPage->setCheckState(Qt::Unchecked);
    page.txtCoverText->setPlainText("Call me.");
    page.txtCoverDate->setText("1/2/27");
    // Apply writes all twelve cover-page properties in a fixed order, with SendCoverPage last, and
    // stores the text even while the box is unchecked.
    lets.clear();
    page.ApplyChanges();
    EXPECT_THAT(lets,
                ElementsAre("CoverSenderOrg", "CoverSenderName", "CoverRecipientOrg", "CoverRecipientName",
                            "CoverDate", "CoverSubject", "CoverText", "CoverRecipientPhone",
                            "CoverRecipientEmail", "CoverSenderPhone", "CoverSenderEmail", "SendCoverPage"));
    EXPECT_EQ(control.property("CoverText").toString(), "Call me.")
        << "stored although no cover page is sent";
    EXPECT_EQ(control.property("SendCoverPage").toString(), "No");
    const QVariant date = control.property("CoverDate");
    // The typed date is stored as a string, exactly as typed, and is not turned into a date value.
    EXPECT_EQ(date.metaType().id(), QMetaType::QString);
    EXPECT_EQ(date.toString(), "1/2/27");
}

TEST_F(Pages, DialogAppliesOnlyChangedPagesAndReportsEachProperty)
{
    // One tab per page name, built over the single selected control.
    TamrelerPropertyDialog dialog({&control});
    ASSERT_EQ(dialog.Tabs()->count(), 3);
    QPushButton *apply = dialog.Buttons()->button(QDialogButtonBox::Apply);
    // Apply follows the pages' changed flags: it is disabled after loading and enabled by the
    // first edit.
    EXPECT_FALSE(apply->isEnabled()) << "freshly loaded pages hold no edits";
    static_cast<General *>(dialog.Page(0))->txtFaxNumberTo->setText("555-0142");
    EXPECT_TRUE(apply->isEnabled());
    QStringList applied;
    QObject::connect(&dialog, &TamrelerPropertyDialog::propertyApplied,
                     [&](Tamreler *c, const QString &n) { applied << (c == &control ? n : "?"); });
    apply->click();
    EXPECT_FALSE(apply->isEnabled());
    // Seven reports match General's seven writes. The untouched CoverPage adds none of its twelve,
    // and any report for another control would appear as "?".
    EXPECT_EQ(applied.size(), 7);
    EXPECT_TRUE(applied.contains("FaxNumberTo"));
    EXPECT_FALSE(applied.contains("CoverText")) << "the unchanged cover page is not applied";
    EXPECT_EQ(control.property("FaxNumberTo").toString(), "555-0142");
}

#ifdef TAMREL_DESIGNER_PLUGIN
TEST(DesignerPlugin, LoadsAndCreatesTheControl)
{
    // The macro gives the plugin's path; the whole test is compiled only when it is defined.
    QPluginLoader loader(QStringLiteral(TAMREL_DESIGNER_PLUGIN));
    QObject *instance = loader.instance();
    ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
    auto *plugin = qobject_cast<QDesignerCustomWidgetInterface *>(instance);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->name(), "Tamreler");
    EXPECT_EQ(plugin->includeFile(), "Tamreler.h");
    EXPECT_TRUE(plugin->domXml().contains("class=\"Tamreler\""));
    EXPECT_FALSE(plugin->isContainer());
    // Initialised with no form editor, then asked for a widget with no parent; the unique_ptr owns
    // and deletes it.
    plugin->initialize(nullptr);
    EXPECT_TRUE(plugin->isInitialized());
    std::unique_ptr<QWidget> widget(plugin->createWidget(nullptr));
    auto *control = qobject_cast<Tamreler *>(widget.get());
    ASSERT_NE(control, nullptr);
    // Unlike the bare control in the fax-type rules, which holds an empty type, the widget the
    // plugin creates is expected to come with "Text".
    EXPECT_EQ(control->property("FaxType").toString(), "Text") << "a new control starts from its defaults";
}
#endif
