#include "HostFilter.h"

#include "CharMaps.h"
#include "VtLog.h"

#include <algorithm>
#include <array>

namespace {

constexpr unsigned char ESC = 0x1B;
constexpr unsigned char CAN = 0x18;
constexpr unsigned char SUB = 0x1A;
constexpr unsigned char BEL = 0x07;
constexpr size_t kMaxSequence = 128;  // longer CSI sequences are dropped whole
constexpr size_t kOutFlush = 4096;
constexpr int kMaxParam = 9999;

bool isGraphic7(unsigned char b) { return b >= 0x20 && b < 0x7F; }

QByteArray number(int n) { return QByteArray::number(n); }

} // namespace

HostFilter::HostFilter(HostFilterSink &sink) : m_sink(sink)
{
    m_out.reserve(kOutFlush * 2);
    resetModes();
}

void HostFilter::setTermType(int type)
{
    if (type < 1 || type > 5) {
        qCWarning(lcVt) << "terminal type out of range, kept" << m_termType << "got" << type;
        return;
    }
    if (type == m_termType)
        return;
    m_termType = type;
    // Whatever the old type left in libvterm's character sets must not carry over.
    put("\x1b(B\x0f");
    flushOut();
    resetModes();
}

void HostFilter::setPrintPassthrough(bool on)
{
    if (!on && (m_modes.controller || m_modes.autoPrint)) {
        flushPrint();
        m_sink.printJobEnd();
        if (m_modes.controller)
            m_state = State::Ground;
        m_modes.controller = m_modes.autoPrint = false;
    }
    m_passthrough = on;
}

void HostFilter::resetModes()
{
    if (m_modes.controller || m_modes.autoPrint) {
        flushPrint();
        m_sink.printJobEnd();
    }
    m_modes = HostModes{};
    m_modes.keypadApp = m_userKeypadApp;
    m_modes.cursorKeysApp = m_userCursorKeysApp;
    m_level = m_termType == 1 ? Level::None
            : m_termType == 2 ? Level::Vt52
            : m_termType == 3 ? Level::Vt100
                              : Level::Vt220;
    m_modes.vt52 = m_level == Level::Vt52;
    m_modes.eightBitOut = m_termType == 5;
    m_cs = m_saved = powerOnCharsets();
    m_top = 0;
    m_bottom = -1;
    m_state = State::Ground;
    m_pcHeld.clear();
}

HostFilter::Charsets HostFilter::powerOnCharsets()
{
    using vtchars::Charset;
    Charsets c;
    c.g[0] = c.g[1] = Charset::Ascii;
    c.g[2] = c.g[3] = Charset::Latin1; // the host's own upper half
    return c;
}

void HostFilter::designate(int g, unsigned char final, bool set96)
{
    if (const auto set = vtchars::designatedSet(final, set96, m_modes.nationalSets))
        m_cs.g[g] = *set;
    else
        qCDebug(lcVt) << "designation of an unknown set ignored:" << Qt::hex << int(final);
}

void HostFilter::shiftControl(unsigned char b)
{
    if (b == 0x0E)
        m_cs.gl = 1; // SO
    else if (b == 0x0F)
        m_cs.gl = 0; // SI
    else
        put(char(b));
}

HostFilter::Level HostFilter::ansiLevel() const
{
    return m_termType >= 4 ? Level::Vt220 : Level::Vt100;
}

void HostFilter::write(const char *data, size_t len)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto *end = p + len;
    while (p < end) {
        // The common case, a run of printable text on the screen, skips the state machine.
        if (m_state == State::Ground) {
            const bool ascii = glIsAscii();
            const bool upper = m_level != Level::None && m_cs.singleShift == 0;
            if ((ascii && isGraphic7(*p)) || (upper && *p >= 0xA0)) {
                p = upper ? groundText(p, end, ascii) : p;
                while (p < end && ascii && isGraphic7(*p)) {
                    const auto *s = p;
                    while (p < end && isGraphic7(*p))
                        ++p;
                    m_out.append(reinterpret_cast<const char *>(s), size_t(p - s));
                }
                if (m_out.size() >= kOutFlush)
                    flushOut();
                continue;
            }
        }
        const unsigned char b = *p++;
        switch (m_state) {
        case State::Ground: ground(b); break;
        case State::Escape: escape(b); break;
        case State::EscIntermediate: escIntermediate(b); break;
        case State::Csi: csi(b); break;
        case State::CsiIgnore: csiIgnore(b); break;
        case State::String: string(b); break;
        case State::StringEscape: stringEscape(b); break;
        case State::Vt52Escape: vt52Escape(b); break;
        case State::Vt52Row: vt52Row(b); break;
        case State::Vt52Col: vt52Col(b); break;
        case State::Controller: controller(b); break;
        }
        if (m_out.size() >= kOutFlush)
            flushOut();
    }
    flushOut();
    if (m_print.size() >= 4096)
        flushPrint();
}

void HostFilter::flushOut()
{
    if (!m_out.empty()) {
        m_sink.emulatorBytes(m_out.data(), m_out.size());
        m_out.clear();
    }
}

// ---- ground ---------------------------------------------------------------------------------

void HostFilter::ground(unsigned char b)
{
    if (m_level == Level::None) {
        groundNoEmulation(b);
        return;
    }
    if (b == ESC) {
        m_state = m_modes.vt52 ? State::Vt52Escape : State::Escape;
        m_inter.clear();
        return;
    }
    if (b < 0x20) {
        if (b == 0x05) // ENQ: the answerback message is empty
            return;
        shiftControl(b);
        if ((b == 0x0A || b == 0x0B || b == 0x0C) && m_modes.autoPrint && m_passthrough) {
            // Auto print sends the line the cursor has just left.
            flushOut();
            int row = 0, col = 0;
            m_sink.cursorPosition(&row, &col);
            m_print += m_sink.screenRowText(std::max(0, row - 1));
            m_print += "\r\n";
        }
        return;
    }
    if (b < 0x7F) {
        graphic(b); // a character under a single shift
        return;
    }
    if (b == 0x7F)
        return;
    if (b < 0xA0) {
        c1(b);
        return;
    }
    graphic(b);
}

void HostFilter::groundNoEmulation(unsigned char b)
{
    switch (b) {
    case 0x0D: case 0x0A: case 0x08: case 0x09: case BEL:
        put(char(b));
        return;
    default:
        break;
    }
    if (b < 0x20 || (b >= 0x7F && b < 0xA0))
        vtchars::appendUtf8(m_out, vtchars::kControlGlyphBase + b);
    else if (b < 0x80)
        put(char(b));
    else
        vtchars::appendUtf8(m_out, char32_t(b));
}

void HostFilter::c1(unsigned char b)
{
    if (m_termType != 5 || m_modes.vt52) {
        qCDebug(lcVt) << "8-bit control ignored outside VT220 8-bit mode:" << Qt::hex << int(b);
        return;
    }
    // An 8-bit control is the same as ESC and its 7-bit partner.
    m_inter.clear();
    m_state = State::Escape;
    escape(b - 0x40);
}

void HostFilter::graphic(unsigned char b)
{
    // A single shift takes one character from G2 or G3, GL or GR byte alike; otherwise GL bytes
    // come from the set GL invokes and GR bytes from the set GR invokes.
    int g = b < 0x80 ? m_cs.gl : m_cs.gr;
    if (m_cs.singleShift) {
        g = m_cs.singleShift;
        m_cs.singleShift = 0;
    }
    vtchars::appendUtf8(m_out, shownChar(m_cs.g[g], b));
}

char32_t HostFilter::shownChar(vtchars::Charset set, unsigned char b)
{
    // Bytes 250..254 are the host's multivalue marks: they show, and read back, as their Latin-1
    // letters whatever set is invoked, and so do those positions of DEC Supplemental however it
    // is invoked (it has other letters or none there).
    const unsigned char upper = b | 0x80;
    const bool markPosition = upper >= 0xFA && upper <= 0xFE;
    const bool mark = markPosition && (b >= 0x80 || set == vtchars::Charset::DecSupplemental);
    return mark ? char32_t(upper) : vtchars::setChar(set, b & 0x7F);
}

const unsigned char *HostFilter::groundText(const unsigned char *p, const unsigned char *end, bool ascii)
{
    // The upper half through the set GR invokes, from a table of UTF-8 forms made once per set.
    struct Utf8 {
        char bytes[3];
        uint8_t size;
    };
    static std::array<std::array<Utf8, 96>, 16> tables;
    static std::array<bool, 16> made{};
    const auto set = m_cs.g[m_cs.gr];
    const size_t index = size_t(set);
    if (index >= tables.size()) {
        for (; p < end && ((ascii && isGraphic7(*p)) || *p >= 0xA0); ++p)
            graphic(*p);
        return p;
    }
    if (!made[index]) {
        for (int i = 0; i < 96; ++i) {
            std::string u;
            vtchars::appendUtf8(u, shownChar(set, static_cast<unsigned char>(0xA0 + i)));
            Utf8 &e = tables[index][size_t(i)];
            e.size = uint8_t(u.size());
            std::copy(u.begin(), u.end(), e.bytes);
        }
        made[index] = true;
    }
    const auto &table = tables[index];
    const auto *s = p;
    while (p < end && ((ascii && isGraphic7(*p)) || *p >= 0xA0))
        ++p;
    const size_t at = m_out.size();
    m_out.resize(at + size_t(p - s) * 3);
    char *o = m_out.data() + at;
    for (; s < p; ++s) {
        if (*s < 0x80) {
            *o++ = char(*s);
        } else {
            const Utf8 &e = table[*s - 0xA0];
            o[0] = e.bytes[0];
            o[1] = e.bytes[1];
            o[2] = e.bytes[2];
            o += e.size;
        }
    }
    m_out.resize(size_t(o - m_out.data()));
    return p;
}

bool HostFilter::sequenceControl(unsigned char b)
{
    // Inside a sequence: CAN and SUB abort it, ESC starts a new one, other C0 controls act at once.
    if (b == CAN || b == SUB) {
        enterGround();
        return true;
    }
    if (b == ESC) {
        m_state = State::Escape;
        m_inter.clear();
        return true;
    }
    if (b < 0x20) {
        if (b != 0x05)
            shiftControl(b);
        return true;
    }
    if (b >= 0x80 && b < 0xA0 && m_termType == 5) {
        c1(b);
        return true;
    }
    return false;
}

// ---- ESC sequences (ANSI levels) ------------------------------------------------------------

void HostFilter::escape(unsigned char b)
{
    if (sequenceControl(b))
        return;
    if (b >= 0x20 && b < 0x30) {
        m_inter.assign(1, char(b));
        m_state = State::EscIntermediate;
        return;
    }
    enterGround();
    switch (b) {
    case '[':
        m_seq.clear();
        m_leader = 0;
        m_paramCount = 0;
        m_paramOverflow = false;
        m_params[0] = -1;
        m_state = State::Csi;
        return;
    case 'P': case ']': case 'X': case '^': case '_':
        // DCS, OSC, SOS, PM, APC: strings are skipped whole; none is answered or shown.
        m_state = State::String;
        return;
    default:
        escapeDispatch(b);
    }
}

void HostFilter::escapeDispatch(unsigned char f)
{
    switch (f) {
    case 'Z': // DECID
        answerDeviceAttributes();
        return;
    case 'c': // RIS
        resetModes();
        put("\x1b" "c");
        flushOut();
        m_sink.terminalReset();
        return;
    case '=':
        m_modes.keypadApp = true;
        return;
    case '>':
        m_modes.keypadApp = false;
        return;
    case 'N':
        m_cs.singleShift = 2;
        return;
    case 'O':
        m_cs.singleShift = 3;
        return;
    case 'n':
        m_cs.gl = 2;
        return;
    case 'o':
        m_cs.gl = 3;
        return;
    case '~':
        m_cs.gr = 1;
        return;
    case '}':
        m_cs.gr = 2;
        return;
    case '|':
        m_cs.gr = 3;
        return;
    case '7': // DECSC: the emulator saves the cursor and the pen, the character sets are kept here
        m_saved = m_cs;
        put("\x1b" "7");
        return;
    case '8': // DECRC
        m_cs = m_saved;
        put("\x1b" "8");
        return;
    case 'D': case 'E': case 'H': case 'M': // IND, NEL, HTS, RI
        put(char(ESC));
        put(char(f));
        return;
    default:
        // What a VT220 does not know it ignores; so does the emulator behind us.
        qCDebug(lcVt) << "escape sequence ignored, final" << Qt::hex << int(f);
    }
}

void HostFilter::escIntermediate(unsigned char b)
{
    if (sequenceControl(b))
        return;
    if (b >= 0x20 && b < 0x30) {
        if (m_inter.size() < 4)
            m_inter.push_back(char(b));
        return;
    }
    enterGround();
    if (b < 0x30 || b > 0x7E)
        return;
    const char i0 = m_inter[0];
    if (m_inter.size() == 1 && i0 == ' ' && (b == 'F' || b == 'G')) {
        // S7C1T / S8C1T choose how answers and keys are sent; only a VT220 knows 8-bit controls.
        m_modes.eightBitOut = b == 'G' && m_level == Level::Vt220;
        return;
    }
    if (m_inter.size() == 1 && (i0 == '(' || i0 == ')' || i0 == '*' || i0 == '+')) {
        designate(i0 - '(', b, false);
        return;
    }
    if (m_inter.size() == 1 && (i0 == '-' || i0 == '.' || i0 == '/')) {
        // A 96-character set (Latin-1 supplemental) into G1..G3: the host's own characters.
        designate(i0 - ',', b, true);
        return;
    }
    if (m_inter.size() == 1 && i0 == '#' && (b == '3' || b == '4' || b == '5' || b == '6' || b == '8')) {
        // Double-height and double-width lines, single-width line, screen alignment pattern.
        put(char(ESC));
        put('#');
        put(char(b));
        return;
    }
    // Any other sequence is swallowed whole: handed on, the emulator would drop the intermediate
    // and could take its final for the start of a string or control sequence.
    qCDebug(lcVt) << "escape sequence with intermediates ignored, final" << Qt::hex << int(b);
}

// ---- strings --------------------------------------------------------------------------------

void HostFilter::string(unsigned char b)
{
    if (b == ESC) {
        m_state = State::StringEscape;
        return;
    }
    if (b == BEL || b == CAN || b == SUB || (b == 0x9C && m_termType == 5))
        enterGround();
}

void HostFilter::stringEscape(unsigned char b)
{
    if (b == '\\') {
        enterGround();
        return;
    }
    // Anything else ends the string and starts a new escape sequence.
    m_state = State::Escape;
    m_inter.clear();
    escape(b);
}

// ---- CSI ------------------------------------------------------------------------------------

void HostFilter::csi(unsigned char b)
{
    if (sequenceControl(b))
        return;
    if (m_seq.size() >= kMaxSequence) {
        qCWarning(lcVt) << "overlong control sequence dropped";
        m_state = State::CsiIgnore;
        csiIgnore(b);
        return;
    }
    if (b >= 0x40 && b <= 0x7E) {
        m_paramCount = std::min(m_paramCount + 1, 16);
        enterGround();
        csiDispatch(b);
        return;
    }
    m_seq.push_back(char(b));
    if (!m_inter.empty() && !(b >= 0x20 && b < 0x30)) {
        // Only further intermediates may follow an intermediate.
        m_state = State::CsiIgnore;
        return;
    }
    if (b >= '0' && b <= '9') {
        int &p = m_params[m_paramCount];
        p = std::min((p < 0 ? 0 : p) * 10 + (b - '0'), kMaxParam);
    } else if (b == ';') {
        if (m_paramCount < 15)
            m_params[++m_paramCount] = -1;
        else
            m_paramOverflow = true;
    } else if (b >= 0x3C && b <= 0x3F) {
        if (m_seq.size() != 1) {
            m_state = State::CsiIgnore;
            return;
        }
        m_leader = char(b);
    } else if (b >= 0x20 && b < 0x30) {
        m_inter.push_back(char(b));
    } else {
        // ':' sub-parameters and anything stray: not a sequence we can forward safely.
        m_state = State::CsiIgnore;
    }
}

void HostFilter::csiIgnore(unsigned char b)
{
    if (sequenceControl(b))
        return;
    if (b >= 0x40 && b <= 0x7E)
        enterGround();
}

int HostFilter::param(int i, int dflt) const
{
    if (i >= m_paramCount || m_params[i] < 0)
        return dflt;
    return m_params[i];
}

void HostFilter::emitCsi(const char *rest)
{
    put("\x1b[");
    m_out.append(rest);
}

void HostFilter::csiDispatch(unsigned char f)
{
    const bool plain = m_leader == 0 && m_inter.empty();
    const bool dec = m_leader == '?' && m_inter.empty();
    if (m_paramOverflow) {
        qCWarning(lcVt) << "control sequence with too many parameters dropped";
        return;
    }
    switch (f) {
    case 'c':
        if (plain && param(0, 0) == 0) {
            answerDeviceAttributes();
        } else if (m_leader == '>' && m_inter.empty() && param(0, 0) == 0) {
            if (m_level == Level::Vt220)
                answer(">1;10;0c");
        }
        return;
    case 'n':
        if (plain && param(0, 0) == 5) {
            answer("0n");
        } else if ((plain || dec) && param(0, 0) == 6) {
            flushOut();
            int row = 0, col = 0;
            m_sink.cursorPosition(&row, &col);
            if (m_cs.origin)
                row = std::max(0, row - m_top);
            answer((dec ? "?" : "") + number(row + 1) + ';' + number(col + 1) + (dec ? ";1R" : "R"));
        } else if (dec && m_level == Level::Vt220) {
            switch (param(0, 0)) {
            case 15: answer(m_passthrough ? "?10n" : "?13n"); break;
            case 25: answer("?20n"); break;
            case 26: answer("?27;1n"); break;
            default: break;
            }
        }
        return;
    case 'x':
        if (plain && param(0, 0) <= 1)
            answer(number(param(0, 0) + 2) + ";1;1;120;120;1;0x");
        return;
    case 'i':
        if (plain || dec)
            mediaCopy(dec);
        return;
    case 'h':
    case 'l':
        if (dec)
            privateModes(f == 'h');
        else if (plain)
            ansiModes(f == 'h');
        return;
    case 'r':
        if (plain) {
            m_top = std::max(0, param(0, 1) - 1);
            m_bottom = std::min(param(1, m_sink.screenRows()), m_sink.screenRows()) - 1;
            if (m_paramCount > 0 && param(0, 1) >= param(1, m_sink.screenRows())) {
                m_top = 0;
                m_bottom = -1;
            }
        }
        break;
    case 'p':
        if (m_leader == 0 && m_inter == "!") { // DECSTR
            m_modes.cursorKeysApp = m_modes.keypadApp = false;
            m_cs = m_saved = powerOnCharsets();
            m_top = 0;
            m_bottom = -1;
        } else if (m_leader == 0 && m_inter == "\"") { // DECSCL: conformance level
            const int level = param(0, 62);
            if (level == 61)
                m_level = Level::Vt100;
            else if (level >= 62 && m_termType >= 4)
                m_level = Level::Vt220;
            m_modes.eightBitOut = m_level == Level::Vt220 && param(1, 0) != 1;
            return;
        }
        break;
    case 't':
        // Window operations and their reports (title, size) are never performed or answered.
        return;
    default:
        break;
    }
    forwardCsi(f);
}

// Hands a control sequence to the emulator when it is one that a VT220 performs (or that the
// terminal handles, colours and cursor shape among them); anything else a VT220 ignores. The
// sequence is written again from the parameters as read, so what the emulator parses is exactly
// what was screened here: at most 16 parameters of at most four digits.
void HostFilter::forwardCsi(unsigned char f)
{
    bool known = false;
    if (m_leader == 0 && m_inter.empty()) {
        static const std::string plainFinals = "@ABCDHJKLMPXfghlmr";
        known = plainFinals.find(char(f)) != std::string::npos;
    } else if (m_leader == '?' && m_inter.empty()) {
        known = f == 'h' || f == 'l' || f == 'J' || f == 'K';
    } else if (m_leader == 0 && m_inter.size() == 1) {
        known = (m_inter[0] == ' ' && f == 'q')    // cursor shape
             || (m_inter[0] == '"' && f == 'q')    // DECSCA
             || (m_inter[0] == '!' && f == 'p');   // DECSTR
    }
    if (!known) {
        qCDebug(lcVt) << "control sequence ignored, final" << char(f);
        return;
    }
    put("\x1b[");
    if (m_leader)
        put(m_leader);
    for (int i = 0; i < m_paramCount; ++i) {
        if (i > 0)
            put(';');
        if (m_params[i] >= 0)
            m_out.append(std::to_string(m_params[i]));
    }
    m_out.append(m_inter);
    put(char(f));
}

void HostFilter::privateModes(bool set)
{
    std::string rest;
    for (int i = 0; i < m_paramCount; ++i) {
        const int mode = m_params[i];
        switch (mode) {
        case 1:
            m_modes.cursorKeysApp = set;
            break;
        case 2:
            if (!set)
                enterVt52();
            continue;
        case 3:
            // DECCOLM: libvterm ignores it; the terminal changes its width, and the screen is
            // cleared with the cursor home, as on the VT220.
            flushOut();
            m_sink.columnModeRequested(set);
            m_top = 0;
            m_bottom = -1;
            put("\x1b[r\x1b[H\x1b[2J");
            continue;
        case 6:
            m_cs.origin = set;
            break;
        case 19:
            m_modes.printExtentFull = set;
            continue;
        case 42:
            m_modes.nationalSets = set;
            continue;
        default:
            break;
        }
        if (mode < 0)
            continue;
        if (!rest.empty())
            rest.push_back(';');
        rest += std::to_string(mode);
    }
    if (!rest.empty()) {
        put("\x1b[?");
        m_out.append(rest);
        put(set ? 'h' : 'l');
    }
}

void HostFilter::ansiModes(bool set)
{
    for (int i = 0; i < m_paramCount; ++i)
        if (m_params[i] == 20)
            m_modes.newline = set;
        else if (m_params[i] == 12)
            m_modes.localEcho = !set;
    forwardCsi(set ? 'h' : 'l');
}

void HostFilter::mediaCopy(bool decPrivate)
{
    const int p = param(0, 0);
    if (!m_passthrough) {
        qCInfo(lcVt) << "printer control ignored, pass-through printing is off:" << p;
        return;
    }
    if (decPrivate) {
        if (p == 1) {
            printCursorRow();
        } else if (p == 5) {
            m_modes.autoPrint = true;
        } else if (p == 4 && m_modes.autoPrint) {
            m_modes.autoPrint = false;
            flushPrint();
            m_sink.printJobEnd();
        }
        return;
    }
    if (p == 0)
        printScreen();
    else if (p == 1)
        printCursorRow();
    else if (p == 5)
        startController();
}

// ---- printer --------------------------------------------------------------------------------

void HostFilter::printScreen()
{
    flushOut();
    int first = 0;
    int last = m_sink.screenRows() - 1;
    if (!m_modes.printExtentFull) {
        first = std::min(m_top, last);
        if (m_bottom >= first)
            last = std::min(m_bottom, last);
    }
    for (int r = first; r <= last; ++r) {
        m_print += m_sink.screenRowText(r);
        m_print += "\r\n";
    }
    flushPrint();
    m_sink.printJobEnd();
}

void HostFilter::printCursorRow()
{
    flushOut();
    int row = 0, col = 0;
    m_sink.cursorPosition(&row, &col);
    m_print += m_sink.screenRowText(row);
    m_print += "\r\n";
    if (!m_modes.autoPrint) {
        flushPrint();
        m_sink.printJobEnd();
    }
}

void HostFilter::startController()
{
    m_modes.controller = true;
    m_pcHeld.clear();
    m_state = State::Controller;
}

void HostFilter::endController()
{
    m_modes.controller = false;
    m_pcHeld.clear();
    enterGround();
    flushPrint();
    m_sink.printJobEnd();
}

void HostFilter::flushPrint()
{
    if (!m_print.isEmpty()) {
        m_sink.printBytes(m_print);
        m_print.clear();
    }
}

void HostFilter::controller(unsigned char b)
{
    // Everything goes to the printer until the terminator: CSI 4 i (ESC X in VT52 mode). Bytes
    // that might begin the terminator are held until they prove not to.
    m_pcHeld.push_back(char(b));
    static const std::string ansi7 = "\x1b[4i";
    static const std::string ansi8 = "\x9b" "4i";
    static const std::string vt52 = "\x1bX";
    const std::string *forms[2] = {&ansi7, &ansi8};
    const std::string *const *begin = forms;
    const std::string *const *end = forms + 2;
    const std::string *vt52forms[1] = {&vt52};
    if (m_modes.vt52) {
        begin = vt52forms;
        end = vt52forms + 1;
    }
    for (auto it = begin; it != end; ++it) {
        const std::string &t = **it;
        if (m_pcHeld == t) {
            endController();
            return;
        }
        if (t.compare(0, m_pcHeld.size(), m_pcHeld) == 0)
            return; // still a prefix of the terminator
    }
    // Not the terminator: the first held byte is data; the rest may start a new attempt.
    std::string held;
    held.swap(m_pcHeld);
    m_print.append(held[0]);
    for (size_t i = 1; i < held.size() && m_modes.controller; ++i)
        controller(static_cast<unsigned char>(held[i]));
}

// ---- answers --------------------------------------------------------------------------------

void HostFilter::answerDeviceAttributes()
{
    if (m_modes.vt52)
        answer("/Z", false);
    else if (m_level == Level::Vt220)
        answer("?62;1;2;6;9c"); // 132 columns, printer, selective erase, national sets
    else
        answer("?1;2c");
}

void HostFilter::answer(const QByteArray &body, bool csi)
{
    QByteArray a;
    if (!csi)
        a = "\x1b";
    else if (m_modes.eightBitOut)
        a = "\x9b";
    else
        a = "\x1b[";
    a += body;
    m_sink.hostAnswer(a);
}

// ---- VT52 -----------------------------------------------------------------------------------

void HostFilter::enterVt52()
{
    if (m_level == Level::None)
        return;
    m_modes.vt52 = true;
    m_level = Level::Vt52;
}

void HostFilter::leaveVt52()
{
    m_modes.vt52 = false;
    m_level = ansiLevel();
}

void HostFilter::vt52Escape(unsigned char b)
{
    if (b == CAN || b == SUB) {
        enterGround();
        return;
    }
    if (b == ESC)
        return;
    if (b < 0x20) {
        shiftControl(b);
        return;
    }
    enterGround();
    switch (b) {
    case 'A': emitCsi("A"); break;
    case 'B': emitCsi("B"); break;
    case 'C': emitCsi("C"); break;
    case 'D': emitCsi("D"); break;
    case 'F': m_cs.g[0] = vtchars::Charset::DecGraphics; break;
    case 'G': m_cs.g[0] = vtchars::Charset::Ascii; break;
    case 'H': emitCsi("H"); break;
    case 'I': put("\x1bM"); break;
    case 'J': emitCsi("J"); break;
    case 'K': emitCsi("K"); break;
    case 'Y': m_state = State::Vt52Row; break;
    case 'Z': answerDeviceAttributes(); break;
    case '=': m_modes.keypadApp = true; break;
    case '>': m_modes.keypadApp = false; break;
    case '<': leaveVt52(); break;
    case ']':
        if (m_passthrough)
            printScreen();
        break;
    case 'V':
        if (m_passthrough)
            printCursorRow();
        break;
    case 'W':
        if (m_passthrough)
            startController();
        break;
    case '^':
        if (m_passthrough)
            m_modes.autoPrint = true;
        break;
    case '_':
        if (m_modes.autoPrint) {
            m_modes.autoPrint = false;
            flushPrint();
            m_sink.printJobEnd();
        }
        break;
    default:
        qCDebug(lcVt) << "unknown VT52 escape ignored:" << char(b);
    }
}

void HostFilter::vt52Row(unsigned char b)
{
    m_params[0] = std::max(1, int(b) - 31);
    m_state = State::Vt52Col;
}

void HostFilter::vt52Col(unsigned char b)
{
    enterGround();
    const std::string cup = "\x1b[" + std::to_string(m_params[0]) + ';' +
                            std::to_string(std::max(1, int(b) - 31)) + 'H';
    m_out.append(cup);
}
