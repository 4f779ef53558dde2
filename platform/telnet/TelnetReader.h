#pragma once
// Reads the host's side of a Telnet connection: data with every command taken out, and the
// option commands and sub-negotiations, in stream order. libtelnet in proxy mode does the
// parsing of commands; nothing is answered here. State is kept between calls, so a command may be
// split across any two reads. Between commands the data is taken in runs up to the next IAC.
//
// The stream cannot be read further once the host starts compression (never agreed to: what
// follows its marker is no longer Telnet) or breaks the protocol beyond repair; read() then
// returns false and every later call reads nothing.

#include <QByteArray>
#include <vector>

struct telnet_t;
union telnet_event_t;

class TelnetReader
{
public:
    struct Event
    {
        enum Kind { Data, Command } kind;
        QByteArray bytes; // Data: the bytes (IAC IAC as one 255); Command: the sub-option bytes
        int command = 0;  // 251 WILL, 252 WONT, 253 DO, 254 DONT, 250 SB
        int option = 0;
    };

    TelnetReader();
    ~TelnetReader();
    TelnetReader(const TelnetReader &) = delete;
    TelnetReader &operator=(const TelnetReader &) = delete;

    // Parses size bytes and appends what they hold to *events; data directly after data already
    // in *events joins that event. False once the stream cannot be read further.
    bool read(const char *data, qsizetype size, std::vector<Event> *events);
    bool failed() const { return m_failed; }

private:
    static void onEvent(telnet_t *, telnet_event_t *ev, void *self);
    void handle(telnet_event_t *ev);
    // Appends data to the last event when it is data, else to a new one (reserving expected).
    void appendData(const char *bytes, qsizetype n, qsizetype expected);

    telnet_t *m_parser = nullptr;
    std::vector<Event> *m_events = nullptr;
    bool m_failed = false;
    // libtelnet is inside a command (from an IAC on); outside one, data is taken without it.
    bool m_inCommand = false;
    bool m_reported = false; // the byte fed made libtelnet report something other than a warning
    bool m_warned = false;   // ... or a warning
};
