// The field engine against the host simulator over a real Telnet connection: case-logic hooks
// answered by the host's rules, translate look-ups in the host's files, and a record written and
// read back.
#include "DynamicArray.h"
#include "EntryFakes.h"
#include "EntryFieldEngine.h"
#include "HostRequests.h"
#include "HostSession.h"
#include "UiServices.h"

#include <QDir>
#include <gtest/gtest.h>

using entrytest::Def;
using entrytest::Defs;
using testsupport::HostSim;

namespace {

// Each test gets a fresh simulator and a logged-on alice. The session's channel is set as the
// active one, and the screen, file, case program and field tables are set up for every test.
class EntryAgainstHostSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        InitDelimiters();
        gMagicCode = 127;
        gMagic = QString(QChar(127));
        services::setUi(&ui);
        const QString data = QDir(testsupport::sourceDir()).filePath(QStringLiteral("tests/integration/entry/data"));
        sim = std::make_unique<HostSim>(QStringList{QStringLiteral("--data"), data});
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
        ASSERT_TRUE(session.logOn(*sim, QStringLiteral("alice"), QStringLiteral("secret")))
            << "log-on failed; screen: " << session.screen.toStdString();
        // The host's ':' prompt must appear within 10 s before any request is sent.
        ASSERT_TRUE(testsupport::waitUntil([&] { return session.screen.endsWith(QLatin1Char(':')); }, 10000));
        // Host requests from the engine and from ReadRecord go through this channel. TearDown
        // clears it again.
        HostChannel::SetActive(&session.channel);

        gScreenId = QStringLiteral("AR.CUST");
        gDataFile = QStringLiteral("CUSTOMERS");
        gCaseProgram = QStringLiteral("AR.CASE");
        // Definitions for fields 2 to 6 are keyed by the ']' list. Each map gives attribute
        // numbers and their values.
        gFieldDefs = Defs("2]3]4]6]7", {{2, Def("2001061", {{6, "CUSTNO"}, {26, "NY"}})},
                                        {3, Def("2003301", {{2, "\\1"}, {6, "NAME"}, {26, "NNY"}})},
                                        {4, Def("2004081", {{2, "\\3"}, {6, "TERMS"}, {16, "TERMS"}, {17, "1"}, {18, "5"}})},
                                        {5, Def("3004201", {{2, "\\\\\\\\\\4"}})},
                                        {6, Def("2005102", {{2, "\\4"}, {4, "MR2"}, {6, "LIMIT"}, {26, "NNNY"}})}});
        gFieldNumbers = R("2]3]4]5]6");
        gFieldKinds = R("T]T]T]T]T");
        // The role list lines up by position with gFieldNumbers: field 2 has role K, field 5 has
        // role D, and the others have none.
        gFieldRoles = R("K]]]D]");
        gFieldCount = 5;
        // Touching each entry gives the view a control for every field before the engine runs.
        for (int f : {2, 3, 4, 5, 6})
            view.controls[f];
    }
    void TearDown() override
    {
        HostChannel::SetActive(nullptr);
        services::setUi(nullptr);
        ResetGlobals();
    }

    std::unique_ptr<HostSim> sim;
    services::ScriptedUi ui;
    testsupport::HostSession session;
    entrytest::FakeView view;
    // The engine is declared after view and host because it holds both. Member order fixes
    // construction order, so those two exist first.
    ChannelEntryHost host;
    EntryFieldEngine engine{view, host};
};

} // namespace

TEST_F(EntryAgainstHostSim, FieldHooksFollowTheHostsAnswers)
{
    struct Row
    {
        const char *typed;
        bool error;
        const char *stored; // attribute 2 of the screen record
    };
    const Row rows[] = {
        {"", true, "old"},       // result Error: not stored, focus back
        {"STOP", false, "old"},  // action RETURN: not stored
        {"42", false, "C42"},    // action CHGKEY: the host's value is stored
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.typed);
        // "^old" leaves attribute 1 empty and puts "old" in attribute 2. Every row therefore
        // starts from the same stored value.
        gScreenRecord = R("^old");
        gOriginalRecord = gScreenRecord;
        gFieldValue = QStringLiteral("old");
        view.controls[2].text = QString::fromLatin1(r.typed);
        view.focusRequests.clear();
        engine.ProcessFieldEntry(2, QStringLiteral("T"));
        EXPECT_EQ(gFieldError, r.error);
        EXPECT_EQ(ExtractValue(gScreenRecord, 2, 0, 0).toStdString(), r.stored);
        EXPECT_EQ(view.focusRequests, r.error ? std::vector<int>{2} : std::vector<int>{});
    }
    // The hooks reached the host as CASELOGIC requests.
    EXPECT_TRUE(sim->waitForTranscript(QStringLiteral("CASELOGIC")));

    // after store: the host's copy of the screen record replaces ours
    view.controls[3].text = QStringLiteral("Acme");
    // Afterwards attribute 9 reads "stored Acme", which shows that the record came back from the
    // host.
    engine.ProcessFieldEntry(3, QString());
    EXPECT_EQ(ExtractValue(gScreenRecord, 3, 0, 0), "Acme");
    EXPECT_EQ(ExtractValue(gScreenRecord, 9, 0, 0), "stored Acme");
    EXPECT_TRUE(view.focusRequests.empty());
    // The host sends focus back to field 3 here, yet no error flag is set and no message box
    // appears.
    view.controls[3].text = QStringLiteral("BAD");
    engine.ProcessFieldEntry(3, QString());
    EXPECT_EQ(view.focusRequests, std::vector<int>{3});
    EXPECT_FALSE(gFieldError);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(EntryAgainstHostSim, TranslateLookUpInTheHostsFiles)
{
    view.controls[4].text = QStringLiteral("NET30");
    engine.ValidateField(4, QString());
    EXPECT_FALSE(gFieldError);
    EXPECT_EQ(view.controls[5].text, "Net 30 days") << "key: prefix and suffix of the DICTIONARY item";

    view.controls[4].text = QStringLiteral("COD");
    // The previous value is put back into the control after the failed look-up, as the check on
    // control 4 below shows.
    gFieldValue = QStringLiteral("NET30");
    engine.ValidateField(4, QString());
    EXPECT_TRUE(gFieldError);
    EXPECT_EQ(ui.boxTexts(), QStringList{"Item COD not on file!"});
    EXPECT_EQ(view.controls[4].text, "NET30");
    // A missing key shows "(not on file)" in field 5 instead of a message box.
    engine.ShowFieldValue(QStringLiteral("COD"), 4);
    EXPECT_EQ(view.controls[5].text, "(not on file)");
}

TEST_F(EntryAgainstHostSim, RecordLoadedShownThroughTheHookAndSavedBack)
{
    gRecordKey = QStringLiteral("C1");
    ASSERT_TRUE(ReadRecord(gDataFile, gRecordKey));
    // The read result becomes the file record, then LoadScreenRecord builds the screen record from
    // it.
    gFileRecord = gReadResult;
    engine.LoadScreenRecord();
    gOriginalRecord = gScreenRecord;
    engine.ShowRecord();
    EXPECT_EQ(view.controls[3].text, "Acme Trading");
    EXPECT_EQ(view.controls[5].text, "Net 30 days");
    EXPECT_EQ(view.controls[6].text, "*250000*") << "before-output: the host's result is shown instead";

    gScreenRecord = ReplaceValue(gScreenRecord, 3, 0, 0, QStringLiteral("Acme Trading Ltd"));
    EXPECT_TRUE(engine.SaveRecord());
    EXPECT_EQ(ExtractValue(gScreenRecord, 9, 0, 0), "written") << "AfterWrite ran after the write";
    ASSERT_TRUE(ReadRecord(gDataFile, gRecordKey));
    // Only the name differs from the original record. '^' separates attributes and ']' separates
    // the two values of the address.
    EXPECT_EQ(gReadResult, R("Acme Trading Ltd^1 Main Street]Springfield^NET30^250000"));
}
