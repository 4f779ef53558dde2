// The fixed-width records the control hands to the fax library, byte for byte.
#include "LFS32_40.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Takes exactly n bytes, NULs included, so the comparisons see the raw field rather than a C
// string.
std::string bytes(const char *p, size_t n)
{
    return std::string(p, n);
}

} // namespace

TEST(LfsRecords, FixedFieldsArePaddedWithBlanksAndCutAtTheirWidth)
{
    const struct {
        QString text;
        std::string field; // width 8
    } rows[] = {
        {"", "        "},
        {"abc", "abc     "},
        {"12345678", "12345678"},
        {"123456789xyz", "12345678"},
        {" lead", " lead   "},
        {QString::fromLatin1("\xe9\xff") + QChar(0x20ac), "\xe9\xff?     "}, // above U+00FF has no 8-bit form
    };
    for (const auto &row : rows) {
        char field[10];
        // The buffer is two bytes wider than the field and prefilled with Z, so any write past the
        // width, or any terminator, shows.
        std::memset(field, 'Z', sizeof field);
        PutFixedField(field, 8, row.text);
        EXPECT_EQ(bytes(field, 8), row.field) << row.text.toStdString();
        EXPECT_EQ(field[8], 'Z'); // nothing written past the width, no NUL
    }
}

TEST(LfsRecords, PartyBlockFieldsSitAtTheirOffsets)
{
    std::array<QString, LFS_PARTY_FIELDS> fields;
    for (int i = 0; i < LFS_PARTY_FIELDS; ++i)
        fields[i] = QString(300, QChar('a' + i)); // longer than every width
    LfsParty block;
    std::memset(&block, 0, sizeof block);
    PackPartyBlock(block, fields);
    // Consecutive offsets give each field's width. For example, field 3 runs from 192 to 448 and
    // is 256 bytes wide, and the last entry, 1216, is where the last field ends.
    const size_t offsets[] = {0, 64, 128, 192, 448, 512, 576, 640, 704, 832, 896, 928, 960, 992, 1024, 1088, 1152, 1216};
    const char *raw = reinterpret_cast<const char *>(&block);
    for (int i = 0; i < LFS_PARTY_FIELDS; ++i) {
        const size_t width = offsets[i + 1] - offsets[i];
        EXPECT_EQ(bytes(raw + offsets[i], width), std::string(width, char('a' + i))) << "field " << i;
    }

    std::array<QString, LFS_PARTY_FIELDS> sparse;
    sparse[LFS_PARTY_EMAIL] = "me@example.com";
    // Packing over the filled block must blank every field not given, not only write the given
    // ones. The email field then holds its 14 characters followed by 114 blanks.
    PackPartyBlock(block, sparse);
    EXPECT_EQ(bytes(block.email, 128), "me@example.com" + std::string(128 - 14, ' '));
    EXPECT_EQ(bytes(block.name, 64), std::string(64, ' '));
    EXPECT_EQ(bytes(block.field16, 64), std::string(64, ' '));
}

TEST(LfsRecords, BoolTrimAndTextConversion)
{
    // Any non-zero value, -1 included, becomes 1.
    EXPECT_EQ(LfsBool(-1), 1);
    EXPECT_EQ(LfsBool(1), 1);
    EXPECT_EQ(LfsBool(0), 0);
    // The text is cut at the first NUL. Trailing blanks are kept.
    EXPECT_EQ(TrimAtNul(QString("abc") + QChar(0) + "def"), "abc");
    EXPECT_EQ(TrimAtNul("no nul here  "), "no nul here  ");
    EXPECT_EQ(TrimAtNul(QString(QChar(0))), "");
    EXPECT_EQ(LfsAnsi(QString::fromLatin1("\xe9\xfe")), QByteArray("\xe9\xfe"));
}
