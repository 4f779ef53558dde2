#pragma once
// The client's answers to the host's Telnet option negotiation: one answer per command, no memory
// of earlier ones. Accepted: binary transmission (0), terminal type (24) and window size (31)
// when the host asks with DO, echo (1) and suppress go-ahead (3) when it offers them with WILL;
// every other option is refused. Binary is what keeps the client's 8-bit input whole: a Unix
// telnetd that asked for it and was refused leaves the terminal stripping the 8th bit of every
// byte typed (IAC, 255, is doubled on the wire either way). The terminal is always "vt220", 80 columns by 32
// rows, whatever the emulator shows.
//
// After WILL 31 the size goes out at once (RFC 1073: the client that agreed to send its size
// sends it unasked), and again whenever the host asks with SB 31; a host such as a Unix telnetd
// never asks and would otherwise believe the terminal is 0 by 0.

#include <QString>
#include <vector>

struct TelnetAnswer
{
    int command; // 251 WILL, 252 WONT, 253 DO, 254 DONT, 250 SB
    int option;
    QString subOption; // SB only: the bytes between IAC SB option and IAC SE

    bool operator==(const TelnetAnswer &) const = default;
};

// What to send, in order, for command (DO, DONT, WILL, WONT or SB) on option. The sub-option
// data of a received SB is not looked at. Nothing for any other command.
std::vector<TelnetAnswer> TelnetOptionAnswers(int command, int option);
