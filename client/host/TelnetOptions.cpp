// The client's answers to the host's Telnet option negotiation.
#include "TelnetOptions.h"

namespace {

enum : int { SB = 250, WILL = 251, WONT = 252, DO = 253, DONT = 254 };
enum : int { Binary = 0, Echo = 1, SuppressGoAhead = 3, TerminalType = 24, WindowSize = 31 };

const QString &TerminalTypeIs()
{
    static const QString s = QString(QChar(0)) + QStringLiteral("vt220");
    return s;
}

// 80 columns, 32 rows, each as two bytes, high byte first.
const QString &WindowSize80x32()
{
    static const QString s = QString(QChar(0)) + QChar(80) + QChar(0) + QChar(32);
    return s;
}

} // namespace

std::vector<TelnetAnswer> TelnetOptionAnswers(int command, int option)
{
    switch (command) {
    case SB:
        if (option == TerminalType)
            return {{SB, option, TerminalTypeIs()}};
        if (option == WindowSize)
            return {{SB, option, WindowSize80x32()}};
        return {};
    case DO:
        if (option == TerminalType || option == Binary)
            return {{WILL, option, {}}};
        if (option == WindowSize)
            return {{WILL, option, {}}, {SB, option, WindowSize80x32()}};
        return {{WONT, option, {}}};
    case DONT:
        return {{WONT, option, {}}};
    case WILL:
        if (option == Echo || option == SuppressGoAhead)
            return {{DO, option, {}}};
        return {{DONT, option, {}}};
    case WONT:
        return {{DONT, option, {}}};
    default:
        return {};
    }
}
