#include "TelnetReader.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cstring>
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
    qsizetype at = 0;
    while (at < size && !m_failed) {
        if (m_inCommand) {
            // Inside a command, libtelnet takes one byte at a time until that byte makes it report
            // the command (or the escaped 255, or a data byte): it is then back in its data state.
            // A byte that also draws a warning proves nothing (a broken sub-negotiation is
            // reported and the byte then taken as the start of a new command), so the bytes go on
            // through libtelnet until one reports cleanly; in its data state that is the next one.
            const qsizetype n = std::min(kPiece, size - at);
            qsizetype used = 0;
            while (used < n && m_inCommand && !m_failed) {
                m_reported = m_warned = false;
                telnet_recv(m_parser, data + at + used, 1);
                ++used;
                if (m_reported && !m_warned)
                    m_inCommand = false;
            }
            at += used;
            continue;
        }
        // In the data state the bytes up to the next IAC are data, unchanged (proxy mode does no
        // end-of-line translation): they are taken here without going through the parser.
        const auto *from = reinterpret_cast<const unsigned char *>(data + at);
        const auto *iac = static_cast<const unsigned char *>(std::memchr(from, 0xFF, size_t(size - at)));
        const qsizetype n = iac ? qsizetype(iac - from) : size - at;
        if (n > 0)
            appendData(data + at, n, size - at);
        at += n;
        if (iac)
            m_inCommand = true;
    }
    m_events = nullptr;
    return !m_failed;
}

void TelnetReader::appendData(const char *bytes, qsizetype n, qsizetype expected)
{
    std::vector<Event> &out = *m_events;
    if (out.empty() || out.back().kind != Event::Data) {
        out.push_back(Event{Event::Data, {}});
        out.back().bytes.reserve(expected);
    }
    out.back().bytes.append(bytes, n);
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
    if (ev->type == TELNET_EV_WARNING)
        m_warned = true;
    else
        m_reported = true;
    std::vector<Event> &out = *m_events;
    switch (ev->type) {
    case TELNET_EV_DATA:
        if (ev->data.size == 0)
            break;
        appendData(ev->data.buffer, qsizetype(ev->data.size), qsizetype(ev->data.size));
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
