#include "TelnetReader.h"

#include <QLoggingCategory>

#include <algorithm>
#include <libtelnet.h>

Q_DECLARE_LOGGING_CATEGORY(lcTelnet)

namespace {

// MCCP v1 and v2: compression is never agreed to.
constexpr int kCompressV1 = 85;
constexpr int kCompressV2 = 86;

// No option is supported on either side: together with proxy mode, libtelnet answers nothing
// and reports every option command to us.
const telnet_telopt_t kNoOptions[] = {{-1, 0, 0}};

// libtelnet calls itself again after certain sub-negotiations (an environment request with no
// variables, for one), once per such sub-negotiation in the buffer it is given. Input is fed to
// it in pieces of this size so that a run of them cannot exhaust the stack.
constexpr qsizetype kPiece = 512;

} // namespace

TelnetReader::TelnetReader()
{
    m_parser = telnet_init(kNoOptions, &TelnetReader::onEvent, TELNET_FLAG_PROXY, this);
    m_failed = m_parser == nullptr;
}

TelnetReader::~TelnetReader()
{
    if (m_parser)
        telnet_free(m_parser);
}

bool TelnetReader::read(const char *data, qsizetype size, std::vector<Event> *events)
{
    m_events = events;
    for (qsizetype at = 0; at < size && !m_failed; at += kPiece)
        telnet_recv(m_parser, data + at, size_t(std::min(kPiece, size - at)));
    m_events = nullptr;
    return !m_failed;
}

void TelnetReader::onEvent(telnet_t *, telnet_event_t *ev, void *self)
{
    static_cast<TelnetReader *>(self)->handle(ev);
}

// Runs inside telnet_recv: only records what it sees. Emitting from here would let a slot call
// back into the parser while it is mid-buffer.
void TelnetReader::handle(telnet_event_t *ev)
{
    if (m_failed || !m_events)
        return;
    std::vector<Event> &out = *m_events;
    switch (ev->type) {
    case TELNET_EV_DATA:
        if (ev->data.size == 0)
            break;
        if (!out.empty() && out.back().kind == Event::Data)
            out.back().bytes.append(ev->data.buffer, qsizetype(ev->data.size));
        else
            out.push_back(Event{Event::Data, QByteArray(ev->data.buffer, qsizetype(ev->data.size))});
        break;
    case TELNET_EV_WILL:
    case TELNET_EV_WONT:
    case TELNET_EV_DO:
    case TELNET_EV_DONT: {
        const int command = ev->type == TELNET_EV_WILL ? 251
                          : ev->type == TELNET_EV_WONT ? 252
                          : ev->type == TELNET_EV_DO   ? 253
                                                       : 254;
        out.push_back(Event{Event::Command, {}, command, ev->neg.telopt});
        break;
    }
    case TELNET_EV_SUBNEGOTIATION:
        if (ev->sub.telopt == kCompressV1 || ev->sub.telopt == kCompressV2) {
            qCWarning(lcTelnet) << "the host started compression (option" << ev->sub.telopt
                                << ") without agreement; closing the connection";
            m_failed = true;
            break;
        }
        out.push_back(Event{Event::Command, QByteArray(ev->sub.buffer, qsizetype(ev->sub.size)), 250,
                            ev->sub.telopt});
        break;
    case TELNET_EV_COMPRESS:
        if (ev->compress.state) {
            qCWarning(lcTelnet) << "compression switched on by the host; closing the connection";
            m_failed = true;
        }
        break;
    case TELNET_EV_IAC:
        // Go-ahead, no-operation, data mark and the like carry nothing for the session.
        qCDebug(lcTelnet) << "Telnet command skipped:" << int(ev->iac.cmd);
        break;
    case TELNET_EV_WARNING:
        qCInfo(lcTelnet) << "Telnet stream anomaly:" << ev->error.msg;
        break;
    case TELNET_EV_ERROR:
        qCWarning(lcTelnet) << "Telnet stream cannot be read further:" << ev->error.msg;
        m_failed = true;
        break;
    case TELNET_EV_SEND:
        // Proxy mode never answers on its own; should it ever, the owner answers instead.
        qCWarning(lcTelnet) << "the Telnet parser tried to send" << ev->data.size << "bytes; dropped";
        break;
    default:
        // Terminal type, environment, ZMP and MSSP: already reported as a sub-negotiation.
        break;
    }
}
