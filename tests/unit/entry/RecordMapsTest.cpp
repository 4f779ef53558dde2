/*
 * Tests how field definitions map parts of a file record to screen-record attributes and back.
 * LoadScreenRecord cuts each field's piece out of gFileRecord into gScreenRecord, and SaveRecord
 * writes the screen values back into their places and sends the write. A field can take fixed
 * columns, a delimited piece or one piece of every value. Several fields may share one attribute
 * without disturbing each other. Other tests cover maps the engine skips, the AfterWrite hook
 * after a write, ShowRecord's display rules and the open-balance check.
 */
#include "DynamicArray.h"
#include "EntryFakes.h"
#include "EntryFieldEngine.h"
#include "RecordMaps.h"
#include "UiServices.h"

#include <gtest/gtest.h>

using namespace entrytest;

using Maps = EngineTest;

// One field's load and save: position code, map, stored attribute, loaded piece, new screen value,
// saved attribute.
TEST_F(Maps, OneFieldLoadsAndSaves)
{
    struct Row
    {
        const char *name, *position, *map, *stored, *loaded, *screen, *saved;
    };
    // Worked cases: XY in a five-column field over ABCDEFGH is padded with three spaces and FGH is
    // kept; Q where DE was loaded gives ABCQ FGH; at column 9 of ABC five spaces pad it first;
    // QQ]RR over three values blanks the third value's piece and keeps its Z.
    const Row rows[] = {
        {"fixed width from 1, nothing after: stored as is", "0101051", "\\3", "ABCDE", "ABCDE", "XY", "XY"},
        {"fixed width from 1, text after is kept in its columns", "0101051", "\\3", "ABCDEFGH", "ABCDE", "XY", "XY   FGH"},
        {"fixed width cut to the field", "0101051", "\\3", "ABCDEFGH", "ABCDE", "1234567", "12345FGH"},
        {"from column 4", "0101021", "\\3\\\\\\4", "ABCDEFGH", "DE", "Q", "ABCQ FGH"},
        {"from column 4 of an empty value", "0101021", "\\3\\\\\\4", "", "", "Q", "   Q"},
        {"start beyond the value loads nothing", "0101021", "\\3\\\\\\9", "ABC", "", "Q", "ABC     Q"},
        {"delimiter, piece 2", "0101051", "\\3\\\\\\2\\\\\\-", "A-B-C", "B", "Z", "A-Z-C"},
        {"delimiter on an empty value", "0101051", "\\3\\\\\\2\\\\\\-", "", "", "Z", "-Z"},
        {"value 2, no limit", "0101991", "\\3\\2", "A]BCD]E", "BCD", "XYZW", "A]XYZW]E"},
        {"every value", "0101021", "\\3\\*", "ABX]CDY", "AB]CD", "AB]CD", "ABX]CDY"},
        {"every value, changed and shortened", "0101021", "\\3\\*", "ABX]CDY]EFZ", "AB]CD]EF", "QQ]RR", "QQX]RRY]  Z"},
        {"every value, whole values", "0101991", "\\3\\*", "A]B]C", "A]B]C", "A]B", "A]B"},
        {"every value of an empty attribute", "0101021", "\\3\\*", "", "", "AB]CD", "AB]CD"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        gFieldDefs = Defs("", {{4, Def(r.position, {{2, r.map}})}});
        // The mapped attribute 3 sits between attributes with other content, and the check on
        // attribute 4 shows saving leaves its neighbours alone.
        gFileRecord = R("K^x^") + R(r.stored) + R("^tail");
        gScreenRecord.clear();
        engine.LoadScreenRecord();
        EXPECT_EQ(Show(ExtractValue(gScreenRecord, 4, 0, 0)), r.loaded);
        gScreenRecord = ReplaceValue(gScreenRecord, 4, 0, 0, R(r.screen));
        // writes is cleared so the size check counts only this row's write.
        host.writes.clear();
        EXPECT_TRUE(engine.SaveRecord());
        EXPECT_EQ(Show(ExtractValue(gFileRecord, 3, 0, 0)), r.saved);
        EXPECT_EQ(Show(ExtractValue(gFileRecord, 4, 0, 0)), "tail");
        ASSERT_EQ(host.writes.size(), 1u);
    }
}

TEST_F(Maps, FieldsSharingOneAttribute)
{
    // attribute 5: customer code in columns 1-4, region in 5-6, then "-"-pieces after column 7 are
    // not used; attribute 6: phone pieces cut by "/"; attribute 7: one field per value
    gFieldDefs = Defs("", {{2, Def("0101041", {{2, "\\5"}})},
                           {3, Def("0201021", {{2, "\\5\\\\\\5"}})},
                           {4, Def("0301101", {{2, "\\6\\\\\\1\\\\\\/"}})},
                           {5, Def("0401101", {{2, "\\6\\\\\\3\\\\\\/"}})},
                           {6, Def("0501031", {{2, "\\7\\*\\\\1"}})},
                           {7, Def("0601021", {{2, "\\7\\*\\\\5"}})}});
    gFileRecord = R("^^^^ABCDNE^555/123/4567^001 10]002 20");
    engine.LoadScreenRecord();
    // Attribute 5 gives ABCD and NE, attribute 6 its first and third pieces 555 and 4567, and each
    // value of attribute 7 is split into its two columns.
    EXPECT_EQ(Show(gScreenRecord), "^ABCD^NE^555^4567^001]002^10]20");

    gScreenRecord = R("^AB^SW^556^4568^001]002]003^11]22]33");
    engine.SaveRecord();
    // AB is padded to four columns so SW stays at column 5, the unmapped piece 123 survives, and
    // the third values build a new 003 33.
    EXPECT_EQ(Show(ExtractValue(gFileRecord, 5, 0, 0)), "AB  SW");
    EXPECT_EQ(Show(ExtractValue(gFileRecord, 6, 0, 0)), "556/123/4568");
    EXPECT_EQ(Show(ExtractValue(gFileRecord, 7, 0, 0)), "001 11]002 22]003 33");
}

TEST_F(Maps, SkippedFields)
{
    struct Row
    {
        const char *name, *map;
    };
    const Row rows[] = {
        {"kind code 5", "\\3\\\\\\\\5"}, {"attribute 0", "\\0"}, {"attribute 1000", "\\1000"},
        {"attribute not a number", "\\X"}, {"kind code not a number", "\\3\\\\\\\\Q"},
        {"start not a number", "\\3\\\\\\A"}, {"selector not a number", "\\3\\B"},
    };
    // Each map has one part the engine cannot use, so loading fills nothing and saving leaves the
    // file record as it was.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        gFieldDefs = Defs("", {{4, Def("0101051", {{2, r.map}})}});
        gFileRecord = R("^^stored");
        gScreenRecord.clear();
        engine.LoadScreenRecord();
        EXPECT_EQ(gScreenRecord, "");
        gScreenRecord = R("^^^new");
        engine.SaveRecord();
        EXPECT_EQ(Show(gFileRecord), "^^stored");
    }
}

TEST_F(Maps, SaveWritesAndRunsAfterWriteOnlyWhenTheWriteSucceeded)
{
    // With a case program set, the AfterWrite hook runs, while the data file and key name the
    // write.
    gCaseProgram = QStringLiteral("P");
    gDataFile = QStringLiteral("CUST");
    gRecordKey = QStringLiteral("C1");
    gFieldDefs = Defs("", {{3, Def("0101051", {{2, "\\1"}})}});
    gScreenRecord = R("^^abc");
    EXPECT_TRUE(engine.SaveRecord());
    ASSERT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(host.writes[0], (QStringList{"CUST", "C1", "abc", "SYCRLOC"}));
    EXPECT_EQ(host.labels(), QStringList{"AfterWrite"});
    // The AfterWrite exchange is sent with field 0 rather than one of the defined field numbers.
    EXPECT_EQ(host.exchanges[0].field, "0");

    host.exchanges.clear();
    host.writeSucceeds = false;
    // A refused write returns false and sends no hook exchange at all.
    EXPECT_FALSE(engine.SaveRecord());
    EXPECT_TRUE(host.exchanges.empty());
}

TEST_F(Maps, ShowRecord)
{
    gCaseProgram = QStringLiteral("P");
    // Field 3 carries the MR2 conversion and field 4 the BAL hook; field 5 is on row 99 and field
    // 7 is not stored in the record.
    gFieldDefs = Defs("", {{2, Def("0101051", {{2, "\\1"}})},
                           {3, Def("0201051", {{2, "\\2"}, {4, "MR2"}})},
                           {4, Def("0301051", {{2, "\\3"}, {6, "BAL"}, {26, "NNNY"}})},
                           {5, Def("0499051", {{2, "\\4"}})},
                           {6, Def("0501051", {{2, "\\5"}})},
                           {7, Def("0601051", {{2, "\\\\\\\\\\4"}})}});
    for (int f : {2, 3, 4, 5, 6, 7})
        view.controls[f].text = QStringLiteral("before");
    // The field lists and count cover all six fields, so ShowRecord walks each of them.
    gFieldNumbers = R("2]3]4]5]6]7");
    gFieldKinds = R("T]T]T]T]T]T");
    gFieldRoles = R("K]]]]]D");
    gFieldCount = 6;
    // The hook prefixes "shown " to the value it gets, so only a field whose display passes
    // through the hook shows the prefix.
    host.caseLogic = [](const QString &) {
        gCaseValue = QStringLiteral("shown ") + gCaseValue;
        return EntryHost::CaseReply::Answered;
    };
    gScreenRecord = R("^K1^1250^7^x^");
    engine.ShowRecord();
    EXPECT_EQ(view.controls[2].text, "K1");
    // MR2 shows the stored 1250 as 12.50.
    EXPECT_EQ(view.controls[3].text, "12.50");
    EXPECT_EQ(view.controls[4].text, "shown 7");
    EXPECT_EQ(view.controls[5].text, "before") << "row 99 is not shown";
    EXPECT_EQ(view.controls[6].text, "") << "an empty value of a read record clears the field";
    EXPECT_EQ(view.controls[7].text, "before") << "a field not stored in the record keeps its text";

    // a new record keeps what the field shows
    view.controls[6].text = QStringLiteral("carried");
    // With gNewRecord set to Y, an empty value no longer clears field 6.
    gNewRecord = QStringLiteral("Y");
    engine.ShowRecord();
    EXPECT_EQ(view.controls[6].text, "carried");
}

TEST_F(Maps, CheckOpenBalance)
{
    struct Row
    {
        const char *value;
        const char *map;
        bool result;
    };
    // Empty and exactly 0 count as no balance, while 0.00 and 12 do not; a non-balance field, kind
    // code 6 or attribute 0 leaves the result true.
    const Row rows[] = {
        {"", "\\4\\\\\\\\\\Y", true},
        {"0", "\\4\\\\\\\\\\Y", true},
        {"0.00", "\\4\\\\\\\\\\Y", false},
        {"12", "\\4\\\\\\\\\\Y", false},
        {"12", "\\4", true},                     // not a balance field
        {"12", "\\4\\\\\\\\6\\Y", true},         // kind code 6
        {"12", "\\4\\\\\\\\5\\Y", false},        // kind code 5 still counts
        {"12", "\\0\\\\\\\\\\Y", true},          // not mapped
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.value) + " " + r.map);
        gFieldDefs = Defs("", {{3, Def("0101051", {{2, r.map}})}});
        gScreenRecord = R("^^") + QString::fromLatin1(r.value);
        // The flag starts true so each row shows whether the check clears it.
        bool result = true;
        engine.CheckOpenBalance(result);
        EXPECT_EQ(result, r.result);
    }
}
