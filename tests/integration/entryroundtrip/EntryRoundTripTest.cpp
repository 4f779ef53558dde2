// What an entry screen writes back, field kind by field kind, through the real window against the
// host simulator: a record opened and saved without an edit goes back byte for byte as it was
// read, and one edit changes only what the user changed. The screen (kinds/, served instead of the
// demo application) has a field of every kind: text, fixed choices with a value among them and one
// outside them, every value of an attribute, every value cut to a length, a part of a longer
// value, amounts with commas and dollars, dates in a date field and in a text field, an amount in
// a text field, a translated code, a value shown through a before-output hook, upper case,
// right-justified, a piece by a delimiter, columns of a value, one value of several, a whole
// attribute of several values, two fields the user never sees (column 99, row 99), and amounts
// and dates of several values.
#include "DemoSession.h"
#include "UiServices.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace demosession;
using testsupport::waitUntil;

namespace {

// Record K1 of KINDS as the data holds it, attribute by attribute (attribute n at n - 1).
QStringList StoredK1()
{
    const QString vm(kVM);
    return {"Plain text",
            "B",
            "25000",
            "X1" + vm + "X2" + vm + "X3",
            "ABX" + vm + "CDY",
            "LONGVALUE",
            "125050",
            "0500",
            "21899",
            "21900",
            "1234",
            "T1",
            "smith",
            "acme",
            "42",
            "A-B-C",
            "ABCDEFGH",
            "V1" + vm + "V2" + vm + "V3",
            "W1" + vm + "W2",
            "Not on the screen",
            "Column ninety-nine",
            "Row ninety-nine",
            "100" + vm + "250050",
            "21899" + vm + "21900"};
}

// A value mark as the fields show it.
const QString kSep(QChar(0x2016));

class FieldKinds : public DemoSession
{
protected:
    void SetUp() override
    {
        services::setUi(&ui);
        startSession({}, QStringLiteral("tests/integration/entryroundtrip/kinds"));
        if (HasFatalFailure())
            return;
        frmSubMenu &menu = frmSubMenu::instance();
        QListWidget *list = menu.lstOptions[0];
        list->setFocus();
        list->setCurrentRow(optionRow());
        QTest::keyClick(list, Qt::Key_Return);
        w = waitForEntryWindow();
        ASSERT_TRUE(w);
    }
    void TearDown() override
    {
        DemoSession::TearDown();
        services::setUi(nullptr);
    }
    // The option of the host's menu: 0 the field-kinds screen, 1 the guarded screen.
    virtual int optionRow() const { return 0; }

    void focus(QWidget *field)
    {
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == field; }))
            << field->objectName().toStdString();
    }
    // The user replaces a text field's text by typing.
    void typeInto(QLineEdit *field, const QString &text)
    {
        focus(field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }
    void openK1()
    {
        typeInto(w->txtEntry[2], QStringLiteral("K1"));
        QTest::keyClick(w->txtEntry[2], Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return w->cmdSave->isEnabled(); }, kStepMs)) << requestsText(0);
    }
    void save()
    {
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        ASSERT_TRUE(waitUntil(
            [&] { return w->cmdOK->isEnabled() && QApplication::focusWidget() == w->txtEntry[2]; }, kStepMs))
            << ui.boxTexts().join('|').toStdString();
    }
    QString writtenSince(qsizetype from) const
    {
        for (const QString &r : requestsSince(from))
            if (r.startsWith(QLatin1String("WRITE|KINDS|K1|")))
                return r.section(QLatin1Char('|'), 3, 3);
        return {};
    }

    services::ScriptedUi ui;
    QPointer<frmEntry> w;
};

} // namespace

TEST_F(FieldKinds, ARecordSavedWithoutAnEditIsWrittenBackAsRead)
{
    openK1();
    // Each value as its field shows it.
    EXPECT_EQ(w->txtEntry[3]->text(), "Plain text");
    EXPECT_EQ(w->cboEntry[4]->currentText(), "B");
    EXPECT_EQ(w->cboEntry[5]->currentText(), "250.00") << "a value outside the choices is shown";
    EXPECT_EQ(w->txtEntry[6]->text(), "X1" + kSep + "X2" + kSep + "X3")
        << "value marks shown as the separator";
    EXPECT_EQ(w->txtEntry[7]->text(), "AB" + kSep + "CD") << "not cut by the field's length";
    EXPECT_EQ(w->txtEntry[8]->text(), "LONG");
    EXPECT_EQ(w->txtEntry[9]->text(), "1,250.50") << "longer than the field's six characters";
    EXPECT_EQ(w->txtEntry[10]->text(), "$5.00");
    EXPECT_EQ(w->txtEntry[11]->text(), "12/15/27");
    EXPECT_EQ(w->txtEntry[12]->text(), "12/16/27");
    EXPECT_EQ(w->txtEntry[13]->text(), "12.34");
    EXPECT_EQ(w->txtEntry[15]->text(), "First code");
    EXPECT_EQ(w->txtEntry[16]->text(), "Mr smith");
    EXPECT_EQ(w->txtEntry[17]->text(), "ACME");
    EXPECT_EQ(w->txtEntry[18]->text(), "42");
    EXPECT_EQ(w->txtEntry[19]->text(), "B");
    EXPECT_EQ(w->txtEntry[20]->text(), "DE");
    EXPECT_EQ(w->txtEntry[21]->text(), "V2");
    EXPECT_EQ(w->txtEntry[22]->text(), "W1" + kSep + "W2");
    EXPECT_EQ(w->txtEntry[23]->text(), "") << "column 99 is never shown";
    EXPECT_EQ(w->txtEntry[24]->text(), "") << "row 99 is skipped";
    EXPECT_EQ(w->txtEntry[25]->text(), "1.00" + kSep + "2,500.50") << "each value through its conversion";
    EXPECT_EQ(w->txtEntry[26]->text(), "12/15/27" + kSep + "12/16/27");

    // The user passes through two fields without typing, then saves.
    focus(w->txtEntry[9]);
    focus(w->txtEntry[16]);
    const qsizetype from = mark();
    save();
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
    EXPECT_EQ(
        writtenSince(from),
        StoredK1().join(kAM).replace(kVM, QStringLiteral("<253>")).replace(kAM, QStringLiteral("<254>")));
    EXPECT_EQ(storedRecord(QStringLiteral("KINDS"), QStringLiteral("K1")), StoredK1());
}

TEST_F(FieldKinds, EachKindEditedOnceChangesOnlyWhatTheUserChanged)
{
    const QString vm(kVM);
    struct Row
    {
        const char *kind;
        int field;
        QString typed;    // typed over the field's text; "" for a combo box
        Qt::Key comboKey; // the key that picks another choice
        int attribute = 0;
        QString stored; // the attribute afterwards
    };
    const Row rows[] = {
        {"text", 3, "Plain edited", {}, 1, "Plain edited"},
        {"choice", 4, "", Qt::Key_Down, 2, "C"},
        {"choice after a value outside the choices", 5, "", Qt::Key_Up, 3, "50000"},
        {"every value: one changed, one added",
         6,
         "X1]Y2]X3]X4",
         {},
         4,
         "X1" + vm + "Y2" + vm + "X3" + vm + "X4"},
        {"every value cut to two characters", 7, "AB]CE", {}, 5, "ABX" + vm + "CEY"},
        {"part of a longer value", 8, "LUNG", {}, 6, "LUNGVALUE"},
        {"amount with commas", 9, "2000.5", {}, 7, "200050"},
        {"amount typed as shown, with dollar and commas", 10, "$1,250.50", {}, 8, "125050"},
        {"date", 11, "01/02/28", {}, 9, "21917"},
        {"date in a text field", 12, "03/04/28", {}, 10, "21979"},
        {"amount in a text field", 13, "56.78", {}, 11, "5678"},
        {"translated code", 14, "T2", {}, 12, "T2"},
        {"shown through a before-output hook", 16, "jones", {}, 13, "jones"},
        {"upper case", 17, "beta", {}, 14, "BETA"},
        {"right-justified", 18, "7", {}, 15, "000007"},
        {"right-justified, each value", 18, "5]6", {}, 15, "000005" + vm + "000006"},
        {"piece by a delimiter", 19, "Z", {}, 16, "A-Z-C"},
        {"columns of a value", 20, "QR", {}, 17, "ABCQRFGH"},
        {"one value of several", 21, "VX", {}, 18, "V1" + vm + "VX" + vm + "V3"},
        {"a whole attribute, one value removed", 22, "W1", {}, 19, "W1"},
        {"amounts: one value changed, one added",
         25,
         "1.00]2,600.50]3",
         {},
         23,
         "100" + vm + "260050" + vm + "300"},
        {"dates: one value changed, one added",
         26,
         "12/15/27]01/02/28]3/4/28",
         {},
         24,
         "21899" + vm + "21917" + vm + "21979"},
    };
    QStringList expected = StoredK1();
    for (const Row &r : rows) {
        SCOPED_TRACE(r.kind);
        openK1();
        if (r.typed.isEmpty()) {
            focus(w->cboEntry[r.field]);
            QTest::keyClick(w->cboEntry[r.field], r.comboKey);
        } else {
            typeInto(w->txtEntry[r.field], r.typed);
        }
        save();
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
        ui.boxes.clear();
        expected[r.attribute - 1] = r.stored;
        EXPECT_EQ(storedRecord(QStringLiteral("KINDS"), QStringLiteral("K1")), expected);
    }
}

TEST_F(FieldKinds, TextAConversionCannotReadIsRefusedAndStaysToBeMended)
{
    openK1();
    struct Row
    {
        int field;
        const char *typed;
        const char *message;
        const char *mended;
    };
    const Row rows[] = {
        {13, "abc", "Entry must be numeric!", "1"},
        {12, "99/99/99", "Invalid Date!", "12/16/27"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.typed);
        ui.boxes.clear();
        typeInto(w->txtEntry[r.field], QString::fromLatin1(r.typed));
        QTest::keyClick(w->txtEntry[r.field], Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !ui.boxes.empty(); }));
        EXPECT_EQ(ui.boxTexts(), QStringList{QString::fromLatin1(r.message)});
        EXPECT_EQ(ui.boxes[0].title, "Invalid Entry");
        EXPECT_EQ(w->txtEntry[r.field]->text(), r.typed) << "the user's text stays";
        EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == w->txtEntry[r.field]; }));
        // Mended, it is taken.
        typeInto(w->txtEntry[r.field], QString::fromLatin1(r.mended));
    }
    save();
    QStringList expected = StoredK1();
    expected[10] = QStringLiteral("100");
    expected[9] = QStringLiteral("21900");
    EXPECT_EQ(storedRecord(QStringLiteral("KINDS"), QStringLiteral("K1")), expected);
}

TEST_F(FieldKinds, TheTypingFilterLooksAtTheKeystrokeAndRefusesItWhole)
{
    openK1();
    // A field holding value marks takes ordinary keys, Backspace included; "]" types a separator.
    QLineEdit *values = w->txtEntry[6];
    focus(values);
    QTest::keyClick(values, Qt::Key_End);
    QTest::keyClick(values, Qt::Key_Backspace);
    QTest::keyClicks(values, QStringLiteral("9]X4"));
    EXPECT_EQ(values->text(), "X1" + kSep + "X2" + kSep + "X9" + kSep + "X4");
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();

    // A character the host cannot store, typed twice: each keystroke is refused with the message
    // and leaves exactly the text before it, the cursor where it was.
    struct Row
    {
        int field;
        QChar refused;
        const char *shown;
    };
    const Row rows[] = {
        {3, QChar(0x20AC), "character 8364"},
        {6, QChar(0x20AC), "character 8364"},
        {3, QChar(254), "character 254"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.field);
        QLineEdit *box = w->txtEntry[r.field];
        focus(box);
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_Right);
        const QString before = box->text();
        ui.boxes.clear();
        for (int i = 0; i < 2; ++i) // a key of a keyboard layout that has it
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(r.refused), Qt::NoModifier);
        EXPECT_EQ(box->text(), before);
        EXPECT_EQ(box->cursorPosition(), 1);
        ASSERT_TRUE(waitUntil([&] { return ui.boxes.size() == 2; })) << ui.boxTexts().join('|').toStdString();
        EXPECT_EQ(ui.boxes[0].text,
                  QStringLiteral("This field cannot hold %1.").arg(QString::fromLatin1(r.shown)));
        QTest::keyClick(box, Qt::Key_Z);
        EXPECT_EQ(box->text(), before.left(1) + "z" + before.mid(1))
            << "the next key goes where the cursor was";
    }

    // The length limits typing: two characters a value here, the values shown longer stay.
    QLineEdit *shortValues = w->txtEntry[7];
    focus(shortValues);
    QTest::keyClick(shortValues, Qt::Key_End);
    QTest::keyClicks(shortValues, QStringLiteral("]EFG"));
    EXPECT_EQ(shortValues->text(), "AB" + kSep + "CD" + kSep + "EF");
    focus(w->txtEntry[8]);
    QTest::keyClick(w->txtEntry[8], Qt::Key_End);
    QTest::keyClicks(w->txtEntry[8], QStringLiteral("XY"));
    EXPECT_EQ(w->txtEntry[8]->text(), "LONG") << "four characters, and no more typed";
}

namespace {

// A screen whose case program refuses every save and every delete it is asked about, with a
// record so long that its record hooks cannot be sent (the screen record and the original record
// travel together, over the request limit).
class GuardedScreen : public FieldKinds
{
protected:
    int optionRow() const override { return 1; }

    void open(const QString &key)
    {
        typeInto(w->txtEntry[2], key);
        QTest::keyClick(w->txtEntry[2], Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return w->cmdSave->isEnabled(); }, kStepMs)) << requestsText(0);
    }
    // Runs a record command by its button and waits until it has ended.
    void run(QPushButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !w->commands().Running(); }, kStepMs));
    }
};

} // namespace

TEST_F(GuardedScreen, ARecordHookTheHostNeverSawLetsNoWriteOrDeleteThrough)
{
    const QStringList longRecord = storedRecord(QStringLiteral("GUARDED"), QStringLiteral("LONG"));
    ASSERT_EQ(longRecord.size(), 2);

    // The rules refuse what they are asked about.
    open(QStringLiteral("SHORT"));
    qsizetype from = mark();
    run(w->cmdSave);
    run(w->cmdDelete);
    EXPECT_TRUE(w->cmdSave->isEnabled()) << "the record stays open";
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
    EXPECT_EQ(recordRequestsSince(from, QStringLiteral("GUARDED")), "");
    run(w->cmdCancel);

    // Too long for every record hook: the after-read hook is refused by the length limit, and a
    // save or delete that its hook could not ask about stops, with the record open and the user told.
    ASSERT_TRUE(waitUntil([&] { return w->cmdOK->isEnabled(); }, kStepMs));
    ui.boxes.clear();
    open(QStringLiteral("LONG"));
    EXPECT_EQ(ui.boxTexts(), QStringList{"need to handle input > 4096"}) << "the after-read hook";
    ui.boxes.clear();
    from = mark();
    focus(w->txtEntry[3]);
    QTest::keyClick(w->txtEntry[3], Qt::Key_End);
    QTest::keyClicks(w->txtEntry[3], QStringLiteral("]NEW"));
    run(w->cmdSave);
    EXPECT_EQ(ui.boxTexts(), (QStringList{"need to handle input > 4096", "The record was not saved."}));
    ui.boxes.clear();
    run(w->cmdDelete);
    EXPECT_EQ(ui.boxTexts(), (QStringList{"need to handle input > 4096", "The record was not deleted."}));
    EXPECT_TRUE(w->cmdSave->isEnabled()) << "the record stays open";
    EXPECT_TRUE(w->txtEntry[3]->text().endsWith(kSep + "NEW")) << "with the user's edit";
    EXPECT_EQ(recordRequestsSince(from, QStringLiteral("GUARDED")), "");
    EXPECT_EQ(storedRecord(QStringLiteral("GUARDED"), QStringLiteral("LONG")), longRecord);
}

TEST_F(FieldKinds, AValueOfSeveralThatIsNoAmountIsRefusedAndCancelLeaves)
{
    openK1();
    typeInto(w->txtEntry[25], QStringLiteral("1.00]abc"));
    QTest::keyClick(w->txtEntry[25], Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !ui.boxes.empty(); }));
    EXPECT_EQ(ui.boxTexts(), QStringList{"Entry must be numeric!"});
    EXPECT_EQ(w->txtEntry[25]->text(), "1.00" + kSep + "2,500.50") << "the values as they were";
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == w->txtEntry[25]; }));
    ui.boxes.clear();
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return w->cmdOK->isEnabled(); }, kStepMs))
        << ui.boxTexts().join('|').toStdString();
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
    EXPECT_EQ(storedRecord(QStringLiteral("KINDS"), QStringLiteral("K1")), StoredK1());
}

TEST_F(FieldKinds, ANewRecordTakesTheDefaultsOfItsChoicesAndValuesTyped)
{
    typeInto(w->txtEntry[2], QStringLiteral("K9"));
    QTest::keyClick(w->txtEntry[2], Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return w->cmdSave->isEnabled(); }, kStepMs)) << requestsText(0);
    EXPECT_EQ(ui.boxTexts(), QStringList{"Do you want to add this record?"});
    ui.boxes.clear();
    // Each combo box offers its default as it lists it, through the field's conversion or not.
    focus(w->cboEntry[4]);
    EXPECT_TRUE(waitUntil([&] { return w->cboEntry[4]->currentText() == QLatin1String("C"); }));
    focus(w->cboEntry[5]);
    EXPECT_TRUE(waitUntil([&] { return w->cboEntry[5]->currentText() == QLatin1String("500.00"); }))
        << w->cboEntry[5]->currentText().toStdString();
    typeInto(w->txtEntry[25], QStringLiteral("1]2.5"));
    save();
    const QStringList added = storedRecord(QStringLiteral("KINDS"), QStringLiteral("K9"));
    ASSERT_GE(added.size(), 23) << added.join('|').toStdString();
    EXPECT_EQ(added[1], "C");
    EXPECT_EQ(added[2], "50000");
    EXPECT_EQ(added[22], "100" + QString(kVM) + "250");
}
