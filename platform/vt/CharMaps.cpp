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
