/*
 * Answers each Telnet command the host raises through the control's OnCmd signal and logs it first
 * as "NAME option", so every command shows in received() even when it gets no answer. Each answer
 * depends only on the command and its option. SB subnegotiations get a reply only for terminal
 * type and window size.
 */
#include "OptionAnswerer.h"

#include "TelnetControl.h"

namespace {

// Standard Telnet option codes, compared with the option byte of each command.
constexpr int kEcho = 1;
constexpr int kSuppressGoAhead = 3;
constexpr int kTerminalType = 24;
constexpr int kWindowSize = 31;

QString commandName(int command)
{
    switch (command) {
    case TelnetControl::SB: return QStringLiteral("SB");
    case TelnetControl::WILL: return QStringLiteral("WILL");
    case TelnetControl::WONT: return QStringLiteral("WONT");
    case TelnetControl::DO: return QStringLiteral("DO");
    case TelnetControl::DONT: return QStringLiteral("DONT");
    // Any other command is logged as its decimal number.
    default: return QString::number(command);
    }
}

} // namespace

// The control is the parent, so the answerer is deleted with it.
OptionAnswerer::OptionAnswerer(TelnetControl *telnet) : QObject(telnet), m_telnet(telnet)
{
    connect(telnet, &TelnetControl::OnCmd, this, &OptionAnswerer::onCmd);
}

void OptionAnswerer::sendWindowSize()
{
    // NAWS payload: width then height as 16-bit big-endian pairs, so 0,80 is 80 columns and 0,32
    // is 32 rows.
    const QChar size[] = {QChar(0), QChar(80), QChar(0), QChar(32)};
    m_telnet->SendCmd(TelnetControl::SB, kWindowSize, QString(size, 4));
}

void OptionAnswerer::onCmd(int command, int option, const QString & /*subOption*/)
{
    m_received.append(commandName(command) + QLatin1Char(' ') + QString::number(option));
    switch (command) {
    case TelnetControl::SB:
        // The sub-command byte (SEND) is not examined.
        if (option == kTerminalType)
            m_telnet->SendCmd(TelnetControl::SB, option, QString(QChar(0)) + QStringLiteral("vt220"));
        else if (option == kWindowSize)
            sendWindowSize();
        break;
    case TelnetControl::DO:
        m_telnet->SendCmd(option == kTerminalType || option == kWindowSize ? TelnetControl::WILL
                                                                           : TelnetControl::WONT,
                          option);
        // A server never asks for the size with SB: the side that agreed to report it sends it
        // right after agreeing. Without this a real telnetd leaves the terminal at 0 by 0.
        if (option == kWindowSize)
            sendWindowSize();
        break;
    case TelnetControl::DONT:
        m_telnet->SendCmd(TelnetControl::WONT, option);
        break;
    case TelnetControl::WILL:
        // Of the host's offers, only echo and suppress go-ahead are accepted.
        m_telnet->SendCmd(option == kEcho || option == kSuppressGoAhead ? TelnetControl::DO : TelnetControl::DONT,
                          option);
        break;
    case TelnetControl::WONT:
        m_telnet->SendCmd(TelnetControl::DONT, option);
        break;
    default:
        break;
    }
}
