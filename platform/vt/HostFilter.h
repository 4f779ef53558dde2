#pragma once
// The byte filter between the host stream and libvterm.
//
// libvterm 0.1.4 is the screen model, but it draws 8-bit characters wrongly, knows no VT52, no
// "no emulation", no 132-column switch and no printer, and answers host queries as a VT100 with
// text of its own. This filter sits in front of it and owns every such decision: it hands
// libvterm only 7-bit controls and UTF-8 characters, answers identification, status and cursor
// reports itself (digits only, never text taken from host input), and routes printer data away
// from the screen. Of the escape and control sequences it hands on only complete ones that a
// VT220 performs (or that the terminal handles, such as colours and the cursor shape); a control
// sequence is written anew from its parameters, at most 16 of at most four digits, so that the
// filter and libvterm agree on where every sequence ends. Anything else is dropped whole, as a
// VT220 ignores it. State is kept between calls, so a sequence may be split across any two chunks.

#include "CharMaps.h"

#include <QByteArray>
#include <cstddef>
#include <string>

// What the filter needs from the rest of the terminal.
class HostFilterSink
{
public:
    virtual ~HostFilterSink() = default;
    // Bytes for libvterm: 7-bit controls and UTF-8 text only.
    virtual void emulatorBytes(const char *data, size_t len) = 0;
    // A complete answer to a host query, in the terminal's wire form.
    virtual void hostAnswer(const QByteArray &bytes) = 0;
    // Pass-through print data, and the end of one print job.
    virtual void printBytes(const QByteArray &bytes) = 0;
    virtual void printJobEnd() = 0;
    // Zero-based cursor position once every byte handed to emulatorBytes has been applied.
    virtual void cursorPosition(int *row, int *col) = 0;
    virtual int screenRows() = 0;
    // One screen row as 8-bit text without its trailing blanks.
    virtual QByteArray screenRowText(int row) = 0;
    // DECCOLM: the host asks for 132 (true) or 80 columns.
    virtual void columnModeRequested(bool wide) = 0;
    // RIS: the host reset the terminal to its settings (columns included).
    virtual void terminalReset() = 0;
};

// The modes the host can switch that matter outside the screen model (keys and printer).
struct HostModes {
    bool cursorKeysApp = false; // DECCKM
    bool keypadApp = false;     // DECKPAM / DECKPNM
    bool newline = false;       // LNM: Enter sends CR LF
    bool vt52 = false;          // VT52 mode (TermType 2, or DECANM reset by the host)
    bool eightBitOut = false;   // answers and keys use 8-bit C1 controls
    bool autoPrint = false;
    bool controller = false;    // printer controller mode
    bool localEcho = false;     // SRM reset: typed characters show on the screen as sent
    bool printExtentFull = true; // DECPEX: print screen prints all of it, else the scrolling region
    bool nationalSets = false;  // DECNRCM: national replacement sets may be designated
};

class HostFilter
{
public:
    explicit HostFilter(HostFilterSink &sink);

    // 1 no emulation, 2 VT52, 3 VT100, 4 VT220 7-bit, 5 VT220 8-bit; other values are refused
    // (logged) and leave the type as it was. A change resets the host-switched modes.
    void setTermType(int type);
    int termType() const { return m_termType; }
    void setPrintPassthrough(bool on);
    bool printPassthrough() const { return m_passthrough; }

    void write(const char *data, size_t len);

    // Back to the power-on modes of the current type (the host's RIS does the same). Keypad and
    // cursor-key modes go back to what the user set, as a terminal's set-up does.
    void resetModes();

    const HostModes &modes() const { return m_modes; }
    // The user's setting; it is also the current mode until the host switches it.
    void setKeypadApp(bool on) { m_modes.keypadApp = m_userKeypadApp = on; }
    void setCursorKeysApp(bool on) { m_modes.cursorKeysApp = m_userCursorKeysApp = on; }

private:
    enum class State {
        Ground,
        Escape,
        EscIntermediate,
        Csi,
        CsiIgnore,
        String,
        StringEscape,
        Vt52Escape,
        Vt52Row,
        Vt52Col,
        Controller,
    };
    enum class Level { None, Vt52, Vt100, Vt220 };

    // One handler per state; each takes one byte.
    void ground(unsigned char b);
    void escape(unsigned char b);
    void escIntermediate(unsigned char b);
    void csi(unsigned char b);
    void csiIgnore(unsigned char b);
    void string(unsigned char b);
    void stringEscape(unsigned char b);
    void vt52Escape(unsigned char b);
    void vt52Row(unsigned char b);
    void vt52Col(unsigned char b);
    void controller(unsigned char b);

    // Shared by ground and the sequence states: a C0 control met anywhere.
    bool sequenceControl(unsigned char b);
    void c1(unsigned char b);
    void groundNoEmulation(unsigned char b);
    void graphic(unsigned char b);
    // What a graphic byte (GL or GR) shows as when it comes from `set`.
    static char32_t shownChar(vtchars::Charset set, unsigned char b);
    // A run of printable bytes in the ground state with no single shift pending, GL holding
    // ASCII when ascii is set: appended as graphic() would, the bytes from p up to the first one
    // that is not such text. Returns where the run stopped.
    const unsigned char *groundText(const unsigned char *p, const unsigned char *end, bool ascii);
    void escapeDispatch(unsigned char final);
    void csiDispatch(unsigned char final);
    void forwardCsi(unsigned char final);
    void privateModes(bool set);
    void ansiModes(bool set);
    void mediaCopy(bool decPrivate);
    void enterVt52();
    void leaveVt52();

    void answerDeviceAttributes();
    void answer(const QByteArray &body, bool csi = true);
    void printScreen();
    void printCursorRow();
    void startController();
    void endController();
    void flushPrint();

    template <size_t N> void put(const char (&literal)[N]) { m_out.append(literal, N - 1); }
    void put(char c) { m_out.push_back(c); }
    void emitCsi(const char *rest);
    void flushOut();
    void enterGround() { m_state = State::Ground; }

    Level ansiLevel() const;
    int param(int i, int dflt) const;

    HostFilterSink &m_sink;
    int m_termType = 5;
    bool m_passthrough = true;
    Level m_level = Level::Vt220;
    HostModes m_modes;
    bool m_userKeypadApp = false;
    bool m_userCursorKeysApp = false;
    State m_state = State::Ground;

    // Character sets, owned here alone: the emulator behind only ever sees ASCII and UTF-8.
    // What G0..G3 hold, which of them GL and GR invoke, and a pending single shift (2 or 3, 0
    // for none). DECSC keeps a copy with the origin mode, DECRC brings it back.
    struct Charsets {
        vtchars::Charset g[4];
        int gl = 0;
        int gr = 2;
        int singleShift = 0;
        bool origin = false;
    };
    static Charsets powerOnCharsets();
    bool glIsAscii() const { return m_cs.singleShift == 0 && m_cs.g[m_cs.gl] == vtchars::Charset::Ascii; }
    void designate(int g, unsigned char final, bool set96);
    void shiftControl(unsigned char b); // C0 controls: SO and SI here, the rest to the emulator
    Charsets m_cs = powerOnCharsets();
    Charsets m_saved = powerOnCharsets();

    // Margins and origin mode, for cursor reports relative to the scrolling region.
    int m_top = 0;
    int m_bottom = -1; // last row of the region, -1 for the screen's last

    // The sequence being collected (after ESC or CSI): intermediates, leader, parameters.
    std::string m_seq;
    std::string m_inter;
    char m_leader = 0;
    int m_params[16];
    int m_paramCount = 0;
    bool m_paramOverflow = false;

    // Printer controller mode: bytes that may start the terminator are held back here.
    std::string m_pcHeld;
    QByteArray m_print;

    std::string m_out;
};
