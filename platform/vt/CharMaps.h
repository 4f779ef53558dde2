#pragma once
// Character tables of the terminal: what a host byte looks like on the screen, and how a screen
// cell reads back as one 8-bit character.

#include <cstdint>
#include <optional>

namespace vtchars {

// The graphic character sets a host can designate into G0..G3. Latin1 is the host's own
// 96-character set (what GR shows unless the host designates otherwise); the national sets
// replace a few ASCII positions each.
enum class Charset : uint8_t {
    Ascii,
    Latin1,
    DecGraphics,
    DecSupplemental,
    British,
    Dutch,
    Finnish,
    French,
    FrenchCanadian,
    German,
    Italian,
    NorwegianDanish,
    Spanish,
    Swedish,
    Swiss,
};

// What DEC terminals draw for a position a set leaves reserved (a reversed question mark).
constexpr char32_t kErrorGlyph = 0x2E2E;

// The set a designation names: `final` after ( ) * + (94-character sets) or after - . /
// (96 = true). National sets are known only with national replacement on (`national`), as on
// the VT220; outside it, and for names no set has, nothing.
std::optional<Charset> designatedSet(unsigned char final, bool set96, bool national);

// The character `set` has at the 7-bit position b7 (0x20..0x7E): the position itself for
// 94-character sets that leave it alone, b7 | 0x80 in the 96-character set.
char32_t setChar(Charset set, unsigned char b7);

// Cells that show a control character literally ("no emulation") hold this private-use code
// point plus the byte, so that the text reads back as the byte the host sent.
constexpr char32_t kControlGlyphBase = 0xE000;

// The DEC Supplemental Graphic set for a GR byte 0xA0..0xFF; 0 where DEC left the position
// reserved.
char32_t decSupplemental(unsigned char byte);

// One 8-bit character for a screen cell: Latin-1 characters as themselves, literal control glyphs
// as their byte, line-drawing characters as '+', '-' or '|', anything else as '?'. Empty cells
// read as a blank.
char16_t toLatin1(char32_t cell);

// What to draw for a cell: literal control glyphs become the Unicode control pictures.
char32_t displayChar(char32_t cell);

// Appends the UTF-8 form of c (libvterm is fed UTF-8 for everything above 7 bits).
template <class Out> inline void appendUtf8(Out &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

} // namespace vtchars
