#include "CharMaps.h"

namespace vtchars {

char32_t decSupplemental(unsigned char byte)
{
    switch (byte) {
    case 0xA0: case 0xA4: case 0xA6: case 0xAC: case 0xAD: case 0xAE: case 0xAF:
    case 0xB4: case 0xB8: case 0xBE: case 0xD0: case 0xDE: case 0xF0: case 0xFE: case 0xFF:
        return 0;
    case 0xA8: return 0x00A4; // currency sign
    case 0xD7: return 0x0152; // OE ligature
    case 0xDD: return 0x0178; // Y with diaeresis
    case 0xF7: return 0x0153; // oe ligature
    case 0xFD: return 0x00FF; // y with diaeresis
    default: return byte < 0xA0 ? 0 : byte;
    }
}

namespace {

// DEC Special Graphics from 0x5F (a blank) to 0x7E.
constexpr char32_t kDecGraphics[32] = {
    0x0020, 0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0, 0x00B1, 0x2424, 0x240B,
    0x2518, 0x2510, 0x250C, 0x2514, 0x253C, 0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C,
    0x2524, 0x2534, 0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7,
};

// The twelve positions national sets may replace, and each set's characters there (0 keeps the
// ASCII character). Order of the rows follows Charset from British on.
constexpr char kNationalPositions[] = "#@[\\]^_`{|}~";
constexpr char32_t kNational[][12] = {
    // #      @       [       \       ]       ^       _       `       {       |       }       ~
    {0x00A3, 0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0},      // British
    {0x00A3, 0x00BE, 0x0133, 0x00BD, 0x007C, 0,      0,      0,      0x00A8, 0x0192, 0x00BC, 0x00B4}, // Dutch
    {0,      0,      0x00C4, 0x00D6, 0x00C5, 0x00DC, 0,      0x00E9, 0x00E4, 0x00F6, 0x00E5, 0x00FC}, // Finnish
    {0x00A3, 0x00E0, 0x00B0, 0x00E7, 0x00A7, 0,      0,      0,      0x00E9, 0x00F9, 0x00E8, 0x00A8}, // French
    {0,      0x00E0, 0x00E2, 0x00E7, 0x00EA, 0x00EE, 0,      0x00F4, 0x00E9, 0x00F9, 0x00E8, 0x00FB}, // French Canadian
    {0,      0x00A7, 0x00C4, 0x00D6, 0x00DC, 0,      0,      0,      0x00E4, 0x00F6, 0x00FC, 0x00DF}, // German
    {0x00A3, 0x00A7, 0x00B0, 0x00E7, 0x00E9, 0,      0,      0x00F9, 0x00E0, 0x00F2, 0x00E8, 0x00EC}, // Italian
    {0,      0x00C4, 0x00C6, 0x00D8, 0x00C5, 0x00DC, 0,      0x00E4, 0x00E6, 0x00F8, 0x00E5, 0x00FC}, // Norwegian/Danish
    {0x00A3, 0x00A7, 0x00A1, 0x00D1, 0x00BF, 0,      0,      0,      0x00B0, 0x00F1, 0x00E7, 0},      // Spanish
    {0,      0x00C9, 0x00C4, 0x00D6, 0x00C5, 0x00DC, 0,      0x00E9, 0x00E4, 0x00F6, 0x00E5, 0x00FC}, // Swedish
    {0x00F9, 0x00E0, 0x00E9, 0x00E7, 0x00EA, 0x00EE, 0x00E8, 0x00F4, 0x00E4, 0x00F6, 0x00FC, 0x00FB}, // Swiss
};

} // namespace

std::optional<Charset> designatedSet(unsigned char final, bool set96, bool national)
{
    if (set96)
        return final == 'A' ? std::optional(Charset::Latin1) : std::nullopt;
    switch (final) {
    case 'B': case '1': return Charset::Ascii;
    case '0': case '2': return Charset::DecGraphics;
    case '<': return Charset::DecSupplemental;
    case 'A': return Charset::British;
    default: break;
    }
    if (!national)
        return std::nullopt;
    switch (final) {
    case '4': return Charset::Dutch;
    case 'C': case '5': return Charset::Finnish;
    case 'R': return Charset::French;
    case 'Q': return Charset::FrenchCanadian;
    case 'K': return Charset::German;
    case 'Y': return Charset::Italian;
    case 'E': case '6': case '`': return Charset::NorwegianDanish;
    case 'Z': return Charset::Spanish;
    case 'H': case '7': return Charset::Swedish;
    case '=': return Charset::Swiss;
    default: return std::nullopt;
    }
}

char32_t setChar(Charset set, unsigned char b7)
{
    b7 &= 0x7F;
    // Latin-1 is a 96-character set: its last position is a letter (y with diaeresis, 255), which
    // the host writes as often as any other. DEL never gets here from the left half.
    if (set == Charset::Latin1 && b7 == 0x7F)
        return 0xFF;
    if (b7 <= 0x20 || b7 == 0x7F)
        return U' ';
    switch (set) {
    case Charset::Ascii:
        return b7;
    case Charset::Latin1:
        return char32_t(b7 | 0x80);
    case Charset::DecGraphics:
        return b7 >= 0x5F ? kDecGraphics[b7 - 0x5F] : char32_t(b7);
    case Charset::DecSupplemental: {
        const char32_t c = decSupplemental(b7 | 0x80);
        return c ? c : kErrorGlyph;
    }
    default:
        break;
    }
    const int row = int(set) - int(Charset::British);
    for (int i = 0; i < 12; ++i)
        if (kNationalPositions[i] == char(b7))
            return kNational[row][i] ? kNational[row][i] : char32_t(b7);
    return b7;
}

char16_t toLatin1(char32_t c)
{
    if (c == 0)
        return u' ';
    if (c <= 0xFF)
        return char16_t(c);
    if (c >= kControlGlyphBase && c <= kControlGlyphBase + 0xFF)
        return char16_t(c - kControlGlyphBase);
    switch (c) {
    case 0x2500: case 0x23BA: case 0x23BB: case 0x23BC: case 0x23BD: return u'-';
    case 0x2502: return u'|';
    case 0x250C: case 0x2510: case 0x2514: case 0x2518: case 0x251C: case 0x2524:
    case 0x252C: case 0x2534: case 0x253C: return u'+';
    case 0x0152: return u'O';
    case 0x0153: return u'o';
    case 0x0178: return u'Y';
    default: return u'?';
    }
}

char32_t displayChar(char32_t c)
{
    if (c >= kControlGlyphBase && c <= kControlGlyphBase + 0xFF) {
        const char32_t b = c - kControlGlyphBase;
        if (b < 0x20)
            return 0x2400 + b; // control pictures: NUL..US
        if (b == 0x7F)
            return 0x2421;
        return 0x00BF; // C1 controls have no pictures of their own
    }
    return c;
}

} // namespace vtchars
