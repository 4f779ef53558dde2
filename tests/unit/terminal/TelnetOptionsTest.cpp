// The answer table of the Telnet option negotiation, byte for byte.

#include "TelnetOptions.h"

#include <gtest/gtest.h>

#include <ostream>

// gtest calls this to print a TelnetAnswer in failure messages. The sub-option is printed as
// numeric byte codes, because most of its bytes cannot be printed.
void PrintTo(const TelnetAnswer &a, std::ostream *os)
{
    *os << "{" << a.command << " " << a.option;
    for (const QChar c : a.subOption)
        *os << " " << int(c.unicode());
    *os << "}";
}

namespace {

// These are the Telnet command codes of RFC 854, as used on the wire.
enum { SE = 240, GA = 249, SB = 250, WILL = 251, WONT = 252, DO = 253, DONT = 254 };

// Builds a text with one character per code, so sub-option payloads can be written as plain
// numbers.
QString Bytes(std::initializer_list<int> codes)
{
    QString s;
    for (int c : codes)
        s += QChar(c);
    return s;
}

struct Row
{
    const char *name;
    int command;
    int option;
    std::vector<TelnetAnswer> answers;
};

TEST(TelnetOptionAnswers, Table)
{
    // The window size is sent as two 16-bit big-endian values, width 80 and height 32. The
    // terminal type is a leading 0 followed by "vt220".
    const QString size = Bytes({0, 80, 0, 32});
    const QString type = Bytes({0, 'v', 't', '2', '2', '0'});
    // Asked DO, the client agrees only for terminal type, window size and binary. Offered WILL, it
    // accepts only echo and suppress go-ahead. A WONT is always answered with DONT.
    // Sub-negotiation is answered only for options 24 and 31, and go-ahead and SE get no answer at
    // all.
    const Row rows[] = {
        {"DO terminal type", DO, 24, {{WILL, 24, {}}}},
        // The size follows the WILL unasked.
        {"DO window size", DO, 31, {{WILL, 31, {}}, {SB, 31, size}}},
        {"DO echo", DO, 1, {{WONT, 1, {}}}},
        // Binary input: without it a Unix telnetd strips the 8th bit of every byte typed.
        {"DO binary", DO, 0, {{WILL, 0, {}}}},
        {"DO suppress go-ahead", DO, 3, {{WONT, 3, {}}}},
        {"DO compression", DO, 86, {{WONT, 86, {}}}},
        {"DONT terminal type", DONT, 24, {{WONT, 24, {}}}},
        {"DONT other", DONT, 200, {{WONT, 200, {}}}},
        {"WILL echo", WILL, 1, {{DO, 1, {}}}},
        {"WILL suppress go-ahead", WILL, 3, {{DO, 3, {}}}},
        {"WILL binary", WILL, 0, {{DONT, 0, {}}}},
        {"WILL 5", WILL, 5, {{DONT, 5, {}}}},
        {"WILL terminal type", WILL, 24, {{DONT, 24, {}}}},
        {"WONT echo", WONT, 1, {{DONT, 1, {}}}},
        {"WONT 255", WONT, 255, {{DONT, 255, {}}}},
        {"SB terminal type", SB, 24, {{SB, 24, type}}},
        {"SB window size", SB, 31, {{SB, 31, size}}},
        {"SB other", SB, 39, {}},
        {"go-ahead", GA, 0, {}},
        {"SE", SE, 0, {}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(TelnetOptionAnswers(r.command, r.option), r.answers) << r.name;
}

// Asking twice gives the same answer, which shows the table keeps no memory of earlier
// negotiation.
TEST(TelnetOptionAnswers, RepeatedCommandsGetTheSameAnswer)
{
    EXPECT_EQ(TelnetOptionAnswers(DO, 24), TelnetOptionAnswers(DO, 24));
    EXPECT_EQ(TelnetOptionAnswers(SB, 31), TelnetOptionAnswers(SB, 31));
}

} // namespace
