#pragma once
// The two ends of the terminal that the host message channel writes to: the emulator VT2201
// (Display) and the Telnet control TELNET1 (Send). The terminal window implements it; tests
// record what passes.

#include <QString>

class HostTerminal
{
public:
    virtual ~HostTerminal() = default;
    // Terminal text for the emulator, as if it had come from the host.
    virtual void Display(const QString &text) = 0;
    // Text for the host, one byte per character: TELNET1.Send(text, False, 0).
    virtual void Send(const QString &text) = 0;
};
