/*
 * Checks how an entry screen is laid out from a layout string and the field definitions. Prompt
 * text becomes label text, and labels and fields are placed on a grid. Fields are sorted into key,
 * display and data controls, and the OK button is placed. Bad input ends the layout with a
 * numbered failure message. LayOutEntryScreen returns the labels, the controls, the first key
 * field, the OK position and an optional failure, and each test reads these directly.
 */
#include "EntryFakes.h"
#include "EntryLayout.h"

#include <gtest/gtest.h>

using namespace entrytest;

// One trailing ":" or "|" is removed and the text is trimmed. A leading number with its point
// becomes blanks of the same width. Text made only of "=" or only of "-", or blank text, gives no
// label, even after a colon is removed, as "----:" shows.
TEST(EntryLayout, PromptLabelText)
{
    struct Row
    {
        const char *prompt;
        std::optional<QString> label;
    };
    const Row rows[] = {
        {"Name:", "Name"},
        {"Code|", "Code"},
        {"A::", "A:"},
        {"  Name  ", "Name"},
        {"12.Customer", "   Customer"},
        {"1.Code:", "  Code"},
        {"12", "   12"},
        {"A.B", "A.B"},
        {"=====", std::nullopt},
        {"-----", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
        {"=-=-", "=-=-"},
        {"----:", std::nullopt},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.prompt);
        EXPECT_EQ(PromptLabelText(QString::fromLatin1(r.prompt)), r.label);
    }
}

TEST(EntryLayout, LabelsOnTheGrid)
{
    // Each item is "column\row]prompt". Column 10 gives left 1300 = 10 × 130, row 2 gives top 780
    // = (2 + 1) × 260, and the width is 135 per character of the label text.
    const auto result = LayOutEntryScreen(R("10\\2]Name:^0\\0]12.Customer^5\\1]====^\\]  "),
                                          Defs("", {{2, Def("0101051")}}));
    ASSERT_EQ(result.labels.size(), 2u);
    EXPECT_EQ(result.labels[0].left, 1300);
    EXPECT_EQ(result.labels[0].top, 780);
    EXPECT_EQ(result.labels[0].width, 4 * 135);
    EXPECT_EQ(result.labels[1].text, "   Customer");
    // "   Customer" is 11 characters long, so its width is 1485 = 11 × 135.
    EXPECT_EQ(result.labels[1].width, 1485);
    EXPECT_EQ(result.labels[1].index, 2);
    EXPECT_FALSE(result.failure) << "a rule line or an empty prompt needs no position";

    // a half rounds to the even neighbour
    const auto rounded = LayOutEntryScreen(R("2.5\\3.5]X"), Defs("", {{2, Def("0101051")}}));
    ASSERT_EQ(rounded.labels.size(), 1u);
    // Column 2.5 rounds to 2, giving left 260. Row 3.5 rounds to 4, giving top 5 × 260.
    EXPECT_EQ(rounded.labels[0].left, 260);
    EXPECT_EQ(rounded.labels[0].top, 5 * 260);
}

TEST(EntryLayout, FieldGeometry)
{
    struct Row
    {
        const char *name;
        QString def;
        int left, top, width, maxLength;
        const char *kind;
    };
    // A combo box is 255 wider than the same field as a text box (1590 against 1335). With value
    // 22 = 40 the width is 4935 = 40 × 120 + 135, and a missing or non-numeric value 22 gives
    // 12015.
    const Row rows[] = {
        {"position 1002", Def("1002101"), 1300, 765, 1335, 10, "T"},
        {"combo box", Def("1002101", {{21, "A\\B"}}), 1300, 765, 1590, 0, "C"},
        {"unlimited, value 22 = 40", Def("0000991", {{22, "40"}}), 0, 255, 4935, 0, "T"},
        {"unlimited, value 22 empty", Def("0000991"), 0, 255, 12015, 0, "T"},
        {"unlimited, value 22 not a number", Def("0000991", {{22, "x"}}), 0, 255, 12015, 0, "T"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const auto result = LayOutEntryScreen(QString(), Defs("", {{2, r.def}}));
        ASSERT_FALSE(result.failure) << result.failure->toStdString();
        ASSERT_EQ(result.controls.size(), 1u);
        const EntryControl &c = result.controls[0];
        EXPECT_EQ(c.left, r.left);
        EXPECT_EQ(c.top, r.top);
        EXPECT_EQ(c.width, r.width);
        EXPECT_EQ(c.kind, r.kind);
        if (c.kind == "T") {
            EXPECT_EQ(c.maxLength, r.maxLength);
        }
    }
}

TEST(EntryLayout, KeyFieldsDisplayFieldsAndDataFields)
{
    const QString defs = Defs("", {{2, Def("0101051", {{3, "Customer"}, {18, "9"}})},
                                   {3, Def("0201051", {{2, "\\0"}})},
                                   {4, Def("0301051", {{2, "\\1"}})},
                                   {5, Def("0401051", {{2, "\\2\\\\\\\\4"}})},
                                   {6, Def("0501051", {{2, "\\3\\\\\\\\5"}})},
                                   {7, Def("0601051", {{21, "X\\Y"}, {4, "MCU"}, {2, "\\\\"}})},
                                   {8, Def("", {{2, "\\8"}})},
                                   {9, Def("0140201", {{2, "\\\\\\\\\\5"}})}});
    const auto r = LayOutEntryScreen(QString(), defs);
    ASSERT_FALSE(r.failure) << r.failure->toStdString();
    QStringList order;
    for (const EntryControl &c : r.controls)
        order << QStringLiteral("%1%2%3%4%5").arg(c.field).arg(c.kind, c.role.isEmpty() ? QStringLiteral("-") : c.role)
                     .arg(c.enabled ? "+" : "").arg(c.tabIndex);
    // Each entry reads field, kind, role or "-", "+" when enabled, then tab index. Key fields come
    // first, each followed by its translation display, which has tab index -1. Fields 6 and 8 get
    // no control at all.
    EXPECT_EQ(order, (QStringList{"2TK+0", "9TD+-1", "3TK+1", "4T-2", "5TD-1", "7C-3"}));
    EXPECT_EQ(r.firstKeyField, 2);
    EXPECT_EQ(r.controls[0].toolTip, "Customer");
    EXPECT_EQ(r.controls[1].left, 130);
    // Field 9 is laid out at column 1, row 40, which puts its top at (40 + 1) × 255.
    EXPECT_EQ(r.controls[1].top, 41 * 255);
    EXPECT_EQ(r.controls.back().items, (QStringList{"X", "Y"}));
    // OK beside the last control of the key phase (field 3 at column 2, row 1)
    EXPECT_EQ(r.okTop, 2 * 255);
    EXPECT_EQ(r.okLeft, 2 * 130 + 4 * 120 + 255 + 80);
}

TEST(EntryLayout, OkGoesBesideTheTranslationDisplay)
{
    const auto r = LayOutEntryScreen(QString(), Defs("", {{2, Def("0101051", {{18, "9"}})}, {9, Def("2001201", {{2, "\\\\\\\\\\5"}})},
                                                          {10, Def("0301051", {{2, "\\1"}})}}));
    ASSERT_FALSE(r.failure) << r.failure->toStdString();
    // The OK button sits after field 9, the translation display at column 20, rather than after
    // key field 2.
    EXPECT_EQ(r.okLeft, 20 * 130 + 19 * 120 + 255 + 80);
    EXPECT_EQ(r.okTop, 2 * 255);
}

TEST(EntryLayout, Failures)
{
    struct Row
    {
        const char *name;
        QString layout, defs;
        const char *message;
        size_t controls;
    };
    const QString key = Def("0101051");
    // Each failure gives an error number, a text and a Z line. The controls already built before
    // the failure stay in the result, as the last column of each row shows.
    const Row rows[] = {
        {"label without position", R("]Name"), Defs("", {{2, key}}), "Error# 13\nType mismatch\nZ = 1", 0},
        {"label row 126", R("1\\125]A^1\\126]B"), Defs("", {{2, key}}), "Error# 6\nOverflow\nZ = 2", 0},
        {"label column 253", R("253\\1]A"), Defs("", {{2, key}}), "Error# 6\nOverflow\nZ = 1", 0},
        {"position not numeric", QString(), Defs("", {{2, key}, {3, Def("01AB051")}}), "Error# 13\nType mismatch\nZ = 3", 1},
        {"text box 272 wide", QString(), Defs("", {{2, Def("0101991", {{22, "272"}})}}), "Error# 6\nOverflow\nZ = 2", 0},
        {"combo box 270 wide", QString(), Defs("", {{2, Def("0101991", {{22, "270"}, {21, "A"}})}}), "Error# 6\nOverflow\nZ = 2", 0},
        {"translation target with its own control", QString(),
         Defs("", {{2, Def("0101051", {{18, "5"}})}, {5, Def("0501051", {{2, "\\3"}})}}), "Error# 360\nObject already loaded\nZ = 5", 2},
        {"no key field", QString(), Defs("", {{2, Def("0101051", {{2, "\\1"}})}}),
         "Error# 91\nObject variable or With block variable not set\nZ = 2", 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const auto result = LayOutEntryScreen(r.layout, r.defs);
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(result.failure->toStdString(), r.message);
        EXPECT_EQ(result.controls.size(), r.controls);
    }
    // the widest that still fit
    EXPECT_FALSE(LayOutEntryScreen(R("252\\125]A"), Defs("", {{2, Def("0101991", {{22, "271"}})}})).failure);
    EXPECT_FALSE(LayOutEntryScreen(QString(), Defs("", {{2, Def("0101991", {{22, "269"}, {21, "A"}})}})).failure);
}
