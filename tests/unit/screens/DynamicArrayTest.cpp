#include "DynamicArray.h"
#include "RecordNotation.h"
#include "Utilities.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct Position
{
    int a, v, s;
};

} // namespace

TEST(DynamicArray, ReplaceValue)
{
    struct Row { const char *record; Position at; const char *expected; const char *newText = "N"; };
    const Row rows[] = {
        // front insertion at 0, 0, 0
        {"", {0, 0, 0}, "N"},
        {"A", {0, 0, 0}, "N^A"},
        // padding an empty record
        {"", {3, 2, 0}, "^^]N"},
        {"", {1, 2, 3}, "]\\\\N"},
        {"", {-1, 0, 0}, "N"},
        {"", {-1, -1, -1}, "N"},
        {"", {0, 0, 2}, "\\N"},
        // replacing whole attributes
        {"A^B^C", {2, 0, 0}, "A^N^C"},
        {"A^B", {1, 0, 0}, "N^B"},
        {"A^B", {0, 0, 0}, "N^A^B"},
        // attributes beyond the last
        {"A", {3, 0, 0}, "A^^N"},
        {"A^B", {3, 0, 0}, "A^B^N"},
        {"A^", {3, 0, 0}, "A^^N"},
        // appending attributes: a trailing mark is reused
        {"A^B", {-1, 0, 0}, "A^B^N"},
        {"A^B^", {-1, 0, 0}, "A^B^N"},
        {"A^B^^", {-1, 0, 0}, "A^B^^N"},
        // appending values
        {"A^^C", {2, -1, 0}, "A^N^C"},
        {"A^]^C", {2, -1, 0}, "A^N^C"},
        {"X", {1, -1, 0}, "X]N"},
        {"X]Y^Z", {1, -1, 0}, "X]Y]N^Z"},
        // values and sub-values beyond the last
        {"A]B", {1, 4, 0}, "A]B]]N"},
        {"A", {1, 2, 3}, "A]\\\\N"},
        {"A]B", {1, 2, 2}, "A]B\\N"},
        {"A", {3, 2, 2}, "A^^]\\N"},
        // attribute 0 reads as 1; value 0 with a sub-value reads as 1
        {"A]B^C", {0, 2, 0}, "A]N^C"},
        {"A\\B]C", {1, 0, 2}, "A\\N]C"},
        // replacing inside, the rest kept
        {"A^B]C\\D]E^F", {2, 2, 2}, "A^B]C\\N]E^F"},
        {"A^B]C\\D]E^F", {2, 2, 0}, "A^B]N]E^F"},
        {"A^B]C\\D]E^F", {2, 2, -1}, "A^B]C\\D\\N]E^F"},
        {"A^B]C\\D]E^F", {2, 3, 1}, "A^B]C\\D]N^F"},
        // the new text may hold marks of its own
        {"A^B", {2, 0, 0}, "A^X]Y", "X]Y"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(Show(ReplaceValue(R(r.record), r.at.a, r.at.v, r.at.s, R(r.newText))), r.expected)
            << r.record << " at " << r.at.a << "," << r.at.v << "," << r.at.s;
}

TEST(DynamicArray, ExtractValue)
{
    struct Row { const char *record; Position at; const char *expected; };
    const Row rows[] = {
        {"A^B", {2, 0, 0}, "B"},
        {"A^B", {5, 0, 0}, ""},
        {"A^B", {-1, 0, 0}, ""},
        {"A^B", {0, 0, 0}, "A^B"},
        {"A]B^C", {0, 2, 0}, "B^C"}, // value 2 of the whole record
        {"A^B]C\\D]E^F", {2, 2, 0}, "C\\D"},
        {"A^B]C\\D]E^F", {2, 2, 2}, "D"},
        {"A^B]C\\D]E^F", {2, 0, 2}, "D]E"},
        {"A^B]C\\D]E^F", {2, 4, 0}, ""},
        {"A^B^", {3, 0, 0}, ""},
        {"", {1, 1, 1}, ""},
    };
    for (const Row &r : rows)
        EXPECT_EQ(Show(ExtractValue(R(r.record), r.at.a, r.at.v, r.at.s)), r.expected)
            << r.record << " at " << r.at.a << "," << r.at.v << "," << r.at.s;
}

// Each level reads the same pieces as the shared Field helper does at that level's mark.
TEST(DynamicArray, ExtractAgreesWithField)
{
    const char *records[] = {"", "A", "A^", "^A", "A^^B^", "A]B\\C^D]]", "^]\\]^"};
    const QString am(QChar(254)), vm(QChar(253)), svm(QChar(252));
    for (const char *raw : records) {
        const QString record = R(raw);
        for (int n = -1; n <= 6; ++n) {
            EXPECT_EQ(ExtractValue(record, n, 0, 0), n == 0 ? record : Field(record, am, n)) << raw << " " << n;
            EXPECT_EQ(ExtractValue(record, 0, n, 0), n == 0 ? record : Field(record, vm, n)) << raw << " " << n;
            EXPECT_EQ(ExtractValue(record, 1, 2, n), n == 0 ? Field(Field(record, am, 1), vm, 2)
                                                            : Field(Field(Field(record, am, 1), vm, 2), svm, n))
                << raw << " " << n;
        }
    }
}

TEST(DynamicArray, CallerRecordIsNotChanged)
{
    const QString record = R("A^B]C");
    const QString copy = record;
    ReplaceValue(record, 2, 2, 0, QStringLiteral("N"));
    ReplaceValue(record, -1, 0, 0, QStringLiteral("N"));
    EXPECT_EQ(record, copy);
}

// Replacing a position and extracting it again gives the new text back, and every other element
// of a grid around it reads as before.
TEST(DynamicArray, ReplaceThenExtractRoundTrip)
{
    const char *records[] = {"", "A", "A^B^C", "A]B\\C^^D]E", "^]\\", "A^B]C\\D]E^F^", "X]]Y\\\\Z^Q"};
    const QString newText = QStringLiteral("NEW");
    for (const char *raw : records) {
        const QString record = R(raw);
        for (int a = 1; a <= 4; ++a) {
            for (int v = 0; v <= 4; ++v) {
                for (int s = 0; s <= (v == 0 ? 0 : 4); ++s) {
                    const QString changed = ReplaceValue(record, a, v, s, newText);
                    ASSERT_EQ(ExtractValue(changed, a, v, s), newText) << raw << " " << a << v << s;
                    for (int a2 = 1; a2 <= 5; ++a2) {
                        for (int v2 = 1; v2 <= 5; ++v2) {
                            for (int s2 = 1; s2 <= 5; ++s2) {
                                const bool inside = a2 == a && (v == 0 || (v2 == v && (s == 0 || s2 == s)));
                                if (!inside) {
                                    EXPECT_EQ(ExtractValue(changed, a2, v2, s2), ExtractValue(record, a2, v2, s2))
                                        << raw << " replaced at " << a << v << s << ", read at " << a2 << v2 << s2;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

// An append lands on the first empty-or-new element after the last one and reads back there.
TEST(DynamicArray, AppendReadsBackAsLastElement)
{
    struct Row { const char *record; Position at; Position readAt; };
    const Row rows[] = {
        {"A^B", {-1, 0, 0}, {3, 0, 0}},
        {"A^B^", {-1, 0, 0}, {3, 0, 0}},
        {"A^B]C", {2, -1, 0}, {2, 3, 0}},
        {"A^B]C\\D", {2, 2, -1}, {2, 2, 3}},
    };
    for (const Row &r : rows) {
        const QString changed = ReplaceValue(R(r.record), r.at.a, r.at.v, r.at.s, QStringLiteral("N"));
        EXPECT_EQ(ExtractValue(changed, r.readAt.a, r.readAt.v, r.readAt.s), QStringLiteral("N")) << r.record;
    }
}

TEST(DynamicArray, SplitAtDelimiter)
{
    struct Row { const char *text; int target; const char *before, *element, *after; int counter, targetAfter; };
    const Row rows[] = {
        {"A^B^C", 2, "A^", "B", "^C", 2, 2},
        {"A^B^C", 1, "", "A", "^B^C", 1, 1},
        {"A^B^C", 3, "A^B^", "C", "", 3, 3},
        {"A^B", 4, "A^", "B", "", 2, 4},  // runs out: counter stays below the target
        {"A", 3, "A", "A", "", 1, 3},       // no piece passed: before is the whole text
        {"A^B", -1, "A^", "B", "", 2, 3},  // append target
    };
    for (const Row &r : rows) {
        QString text = R(r.text), before, after;
        int counter = 1, target = r.target;
        SplitAtDelimiter(text, counter, target, QString(QChar(254)), before, after);
        EXPECT_EQ(Show(before), r.before) << r.text << " " << r.target;
        EXPECT_EQ(Show(text), r.element) << r.text << " " << r.target;
        EXPECT_EQ(Show(after), r.after) << r.text << " " << r.target;
        EXPECT_EQ(counter, r.counter) << r.text << " " << r.target;
        EXPECT_EQ(target, r.targetAfter) << r.text << " " << r.target;
    }
}
