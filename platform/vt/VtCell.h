#pragma once
// One character cell of the terminal, as the widget draws it and the scroll-back keeps it.

#include <cstdint>

struct VtCell {
    // Attribute bits.
    enum : uint8_t { Bold = 1, Underline = 2, Blink = 4, Reverse = 8, Italic = 16, Strike = 32 };
    // Not a look: DECSCA protects the character from selective erase.
    enum : uint8_t { Protected = 64 };
    // Colours: kDefault, or kIndexed | palette index, or kRgb | 0xRRGGBB.
    static constexpr uint32_t kDefault = 0;
    static constexpr uint32_t kIndexed = 0x01000000;
    static constexpr uint32_t kRgb = 0x02000000;

    char32_t ch = 0; // 0 = never written (reads as a blank)
    uint32_t fg = kDefault;
    uint32_t bg = kDefault;
    uint8_t attrs = 0;

    bool sameLook(const VtCell &o) const { return fg == o.fg && bg == o.bg && ((attrs ^ o.attrs) & ~Protected) == 0; }
    bool isBlank() const { return (ch == 0 || ch == U' ') && bg == kDefault && !(attrs & (Reverse | Underline)); }
};
