// The Let and Get rules of the fax control's properties and its three persistence hooks.
#include "FaxText.h"
#include "IniPropertyBag.h"
#include "MapPropertyBag.h"
#include "Tamreler.h"
#include "TamrelerMembers.h"

#include <QDate>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Records the order in which a hook visits the bag.
class RecordingBag : public MapPropertyBag
{
public:
    // Logs each name read or written. A test can then compare the visiting order of a hook with
    // kPersistOrder.
    QVariant ReadProperty(const QString &name, const QVariant &defaultValue) override
    {
        order << name;
        return MapPropertyBag::ReadProperty(name, defaultValue);
    }
    void WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue) override
    {
        order << name;
        // Keeps the default each write was given, so a test can check that defaults match what
        // InitProperties sets.
        defaults.insert(name, defaultValue);
        MapPropertyBag::WriteProperty(name, value, defaultValue);
    }
    QStringList order;
    QMap<QString, QVariant> defaults;
};

// The exact order in which WriteProperties visits the bag, 19 names in all. The round-trip test
// also uses it as the list of persisted properties.
const QStringList kPersistOrder = {
    "CoverDate",     "CoverSubject",       "CoverRecipientName",  "CoverRecipientOrg", "CoverSenderName",
    "CoverSenderOrg", "FaxDescription",    "FaxNumberFrom",       "FaxNumberTo",       "FaxType",
    "FileName",      "text",               "SendCoverPage",       "ServerName",        "CoverText",
    "CoverRecipientPhone", "CoverRecipientEmail", "CoverSenderPhone", "CoverSenderEmail"};

} // namespace

// Only the first letter decides. y or Y stores Yes, and everything else stores No. For example,
// Yellow gives Yes, while " yes" gives No because it starts with a blank. An invalid variant,
// FaxNull and the integer 1 also give No.
TEST(TamrelerLet, SendCoverPageKeepsYesOrNoByTheFirstLetter)
{
    const struct {
        QVariant value;
        const char *stored;
    } rows[] = {
        {QString("y"), "Yes"},   {QString("Y"), "Yes"},      {QString("yes"), "Yes"}, {QString("YES"), "Yes"},
        {QString("yEs"), "Yes"}, {QString("Yellow"), "Yes"}, {QString(""), "No"},     {QVariant(), "No"},
        {QString("no"), "No"},   {QString("N"), "No"},       {QString(" yes"), "No"}, {QString("x"), "No"},
        {QString::fromLatin1("\xff"), "No"}, {FaxNull(), "No"},          {QVariant(1), "No"},
    };
    for (const auto &row : rows) {
        // A fresh control for each row, so no row sees what the previous one stored.
        Tamreler control;
        control.setSendCoverPage(row.value);
        EXPECT_EQ(control.SendCoverPage(), QVariant(QString(row.stored))) << row.value.toString().toStdString();
    }
}

// f or F stores File (so Fax also gives File), and t or T stores Text. Any other value, empty
// included, leaves the stored value as it was. That is why an empty value gives Text right after
// InitProperties but File once File was set.
TEST(TamrelerLet, FaxTypeTakesFileOrTextAndOtherwiseKeepsTheStoredValue)
{
    const struct {
        const char *before; // set first (nullptr: InitProperties only)
        QVariant value;
        QVariant stored;
    } rows[] = {
        {nullptr, QString("f"), QString("File")},    {nullptr, QString("Fax"), QString("File")},
        {nullptr, QString("FILE"), QString("File")}, {"File", QString("t"), QString("Text")},
        {"File", QString("Text"), QString("Text")},  {nullptr, QString(""), QString("Text")},
        {"File", QString(""), QString("File")},      {"File", QString(" Text"), QString("File")},
        {"File", QString("x"), QString("File")},     {"File", QVariant(), QString("File")},
        {"File", FaxNull(), QString("File")},
    };
    for (const auto &row : rows) {
        Tamreler control;
        control.InitProperties();
        if (row.before)
            control.setFaxType(QString(row.before));
        control.setFaxType(row.value);
        EXPECT_EQ(control.FaxType(), row.stored) << row.value.toString().toStdString();
    }
}

TEST(TamrelerLet, EveryLetNotifiesTheContainerByName)
{
    Tamreler control;
    QSignalSpy spy(&control, &Tamreler::propertyChanged);
    // A Let that keeps the old value still emits propertyChanged. The setProperty call through the
    // Qt property system notifies as well.
    control.setFaxType(QString("zzz")); // kept unchanged, still notified
    control.setSendCoverPage(QString("n"));
    control.setProperty("text", QString("hello"));
    control.setCoverDate(QString());
    ASSERT_EQ(spy.count(), 4);
    EXPECT_EQ(spy[0][0].toString(), "FaxType");
    EXPECT_EQ(spy[1][0].toString(), "SendCoverPage");
    EXPECT_EQ(spy[2][0].toString(), "text");
    EXPECT_EQ(spy[3][0].toString(), "CoverDate");
    EXPECT_EQ(control.text(), QVariant(QString("hello")));
}

// When nothing usable is stored, the Get returns today's date typed as a QDate, not as a string.
TEST(TamrelerGet, CoverDateBecomesTodayWhenEmptyAndKeepsIt)
{
    Tamreler control;
    EXPECT_EQ(control.CoverDate(), QVariant(QDate::currentDate()));
    EXPECT_EQ(control.CoverDate().metaType().id(), QMetaType::QDate);

    control.setCoverDate(QString(""));
    EXPECT_EQ(control.CoverDate(), QVariant(QDate::currentDate()));

    // A single blank does not count as empty and comes back as stored.
    control.setCoverDate(QString(" "));
    EXPECT_EQ(control.CoverDate(), QVariant(QString(" ")));

    control.setCoverDate(QString("12/01/2026"));
    EXPECT_EQ(control.CoverDate(), QVariant(QString("12/01/2026")));
}

TEST(TamrelerGet, PlainPropertiesReturnWhatWasStored)
{
    Tamreler control;
    // Non-ASCII Latin-1 text, an integer, FaxNull and an invalid variant each come back unchanged:
    // a plain Get converts nothing.
    const QVariant values[] = {QString::fromLatin1("\xe9t\xe9 \xfe"), QVariant(42), FaxNull(), QVariant()};
    for (const QVariant &v : values) {
        control.setServerName(v);
        EXPECT_EQ(control.ServerName(), v);
    }
}

TEST(TamrelerMembers, DispatchIdentifiersReachTheProperties)
{
    Tamreler control;
    // The member table has 21 entries, covering both the properties and the methods.
    ASSERT_EQ(TamrelerMembers().size(), 21u);
    EXPECT_TRUE(control.LetProperty(0x68030012, QString("\\\\fax")));
    EXPECT_EQ(control.ServerName(), QVariant(QString("\\\\fax")));
    EXPECT_TRUE(control.LetProperty(0x68030006, QString("body")));
    EXPECT_EQ(control.GetProperty(QString("text")), QVariant(QString("body")));
    // Reading by dispatch identifier and reading by accessor return the same value.
    EXPECT_EQ(control.GetProperty(0x68030005), control.FaxType());
    EXPECT_FALSE(control.LetProperty(0x60030016, QString("x"))); // Send is a method
    // Only the lowercase name text exists. Names are compared exactly, so Text is refused.
    EXPECT_FALSE(control.LetProperty(QString("Text"), QString("x"))); // names are exact
    // An unknown identifier gives an empty optional rather than a value.
    EXPECT_FALSE(control.GetProperty(0x12345678).has_value());
}

TEST(TamrelerPersistence, InitPropertiesSetsTheDefaults)
{
    Tamreler control;
    control.InitProperties();
    RecordingBag bag;
    control.WriteProperties(bag);
    EXPECT_EQ(bag.order, kPersistOrder);
    for (const QString &name : kPersistOrder) {
        if (name == "CoverDate")
            continue;
        // After InitProperties every persisted value is empty, except FaxType, which is Text, and
        // SendCoverPage, which is No. The default passed with each write matches these values.
        const QString expected = name == "FaxType" ? "Text" : name == "SendCoverPage" ? "No" : "";
        EXPECT_EQ(bag.values.value(name), QVariant(expected)) << name.toStdString();
        EXPECT_EQ(bag.defaults.value(name), QVariant(expected)) << name.toStdString();
    }
    // Saving reads the cover date through its Get: the date of the save is stored.
    EXPECT_EQ(bag.values.value("CoverDate"), QVariant(QDate::currentDate()));
}

// Each row starts a fresh control from a bag holding one key, so every other property reads its
// default.
TEST(TamrelerPersistence, ReadPropertiesAppliesTheLetRulesAndDefaults)
{
    const struct {
        const char *key;
        QVariant stored;
        const char *property;
        QVariant expected;
    } rows[] = {
        {"SendCoverPage", QString("no"), "SendCoverPage", QString("No")},
        {"SendCoverPage", QString("yup"), "SendCoverPage", QString("Yes")},
        {"FaxType", QString("file"), "FaxType", QString("File")},
        // An unrecognised type loads as empty: the member is still empty when its Let keeps it.
        {"FaxType", QString("Xyz"), "FaxType", QVariant()},
        {"FaxType", QString(""), "FaxType", QVariant()},
        {"Unrelated", QString("x"), "FaxType", QString("Text")},
        {"Unrelated", QString("x"), "SendCoverPage", QString("No")},
        {"Unrelated", QString("x"), "ServerName", QString("")},
        {"text", QString("line 1\r\nline 2"), "text", QString("line 1\r\nline 2")},
    };
    // With the key FaxType absent, the default Text applies. With the key present but empty, the
    // empty value goes through the Let, which keeps the still-empty member, so the result is an
    // invalid QVariant.
    for (const auto &row : rows) {
        MapPropertyBag bag;
        bag.values.insert(row.key, row.stored);
        Tamreler control;
        control.ReadProperties(bag);
        // The line break pair in text comes back intact from a map bag.
        EXPECT_EQ(control.property(row.property), row.expected) << row.key << " -> " << row.property;
    }
}

TEST(TamrelerPersistence, WriteThenReadRestoresEveryProperty)
{
    Tamreler original;
    original.InitProperties();
    int i = 0;
    // Each name gets its own value with its index, such as v0 for CoverDate. A non-empty CoverDate
    // makes the Get return the string rather than today's date.
    for (const QString &name : kPersistOrder)
        original.setProperty(name.toLatin1(), QString::fromLatin1("v%1 \xe4\xff").arg(i++));
    // FaxType (v9) and SendCoverPage (v12) would be turned into Text and No by their Lets. Setting
    // non-default valid values here makes the round trip prove something.
    original.setFaxType(QString("File"));
    original.setSendCoverPage(QString("Yes"));
    MapPropertyBag bag;
    original.WriteProperties(bag);

    Tamreler copy;
    copy.ReadProperties(bag);
    for (const QString &name : kPersistOrder)
        EXPECT_EQ(copy.property(name.toLatin1()), original.property(name.toLatin1())) << name.toStdString();
}

TEST(IniPropertyBag, RoundTripKeepsTextsAndTheRestOfTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("form.inf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file already holds a stale entry in the control's own section and two unrelated
        // sections. After saving, the stale entry must be replaced and the other sections left as
        // they were.
        f.write("[FAX]\r\nFaxServer=old\r\n[Tamreler1]\r\nServerName=stale\r\n[OTHER]\r\nKey=keep\r\n");
    }
    Tamreler original;
    original.InitProperties();
    original.setServerName(QString("\\\\srv"));
    // This text mixes a line break pair, a literal backslash-n, a bare line feed and non-ASCII
    // Latin-1 characters. It must come back exactly as it was written.
    original.setProperty("text", QString::fromLatin1("first\r\nsecond \\n not a break\n\xe9\xff"));
    original.setCoverText(QString(" "));
    original.setCoverDate(QString("31/12/2026"));
    {
        // Saving is explicit and reports failures through its error text. The bag is closed before
        // a new one reads the file.
        IniPropertyBag bag(path, "Tamreler1");
        original.WriteProperties(bag);
        QString error;
        ASSERT_TRUE(bag.save(&error)) << error.toStdString();
    }
    IniPropertyBag bag(path, "Tamreler1");
    Tamreler copy;
    copy.ReadProperties(bag);
    EXPECT_EQ(copy.ServerName(), QVariant(QString("\\\\srv")));
    EXPECT_EQ(copy.text(), original.text());
    EXPECT_EQ(copy.CoverText(), QVariant(QString(" ")));
    EXPECT_EQ(copy.CoverDate(), QVariant(QString("31/12/2026")));
    EXPECT_EQ(copy.FaxType(), QVariant(QString("Text")));

    IniPropertyBag other(path, "OTHER");
    EXPECT_EQ(other.ReadProperty("Key", QString()), QVariant(QString("keep")));
    IniPropertyBag fax(path, "FAX");
    EXPECT_EQ(fax.ReadProperty("FaxServer", QString()), QVariant(QString("old")));
    // A key missing from its section reads as the default it was asked with.
    EXPECT_EQ(fax.ReadProperty("Missing", QString("dflt")), QVariant(QString("dflt")));
}

TEST(IniPropertyBag, AFileThatCannotBeReadIsNeverSavedOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("form.inf");
    const QByteArray content = "[OTHER]\r\nKey=keep\r\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Write-only access makes the file unreadable. The check below skips the test when the file
    // can still be opened, as it can when running with privileges that ignore the mode.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    if (QFile f(path); f.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the file stays readable (running with privileges that ignore its mode)";

    IniPropertyBag bag(path, "Tamreler1");
    Tamreler control;
    control.InitProperties();
    control.WriteProperties(bag);
    QString error;
    // The section could not be merged into the unread file, so save refuses, gives a reason and
    // leaves the file untouched.
    EXPECT_FALSE(bag.save(&error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Read access is restored only after the save attempt, so the comparison sees what the save
    // left on disk.
    EXPECT_EQ(f.readAll(), content);
}

TEST(FaxText, TextFormsAndValuesWithoutOne)
{
    QString text;
    FaxCallError error;
    // text and error are reused across the calls. Each successful call overwrites text, and each
    // failing call sets error.number.
    EXPECT_TRUE(FaxText(QVariant(), text, error));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(FaxText(QVariant(12), text, error));
    EXPECT_EQ(text, "12");
    EXPECT_TRUE(FaxText(QVariant(QDate(2026, 3, 4)), text, error));
    // A date is converted with the current locale's short format.
    EXPECT_EQ(text, QLocale().toString(QDate(2026, 3, 4), QLocale::ShortFormat));
    EXPECT_FALSE(FaxText(FaxNull(), text, error));
    EXPECT_EQ(error.number, kErrInvalidUseOfNull);
    EXPECT_FALSE(FaxText(QVariant(QVariantList{1, 2}), text, error));
    EXPECT_EQ(error.number, kErrTypeMismatch);
}
