/*
 * Splits the control connection's byte stream into server replies, one at a time. append adds the
 * bytes received, and next keeps its place across calls in m_at, m_lines and m_code. A reply split
 * over many reads is therefore resumed rather than scanned again. Once a reply is complete, its
 * bytes are dropped from the buffer and that state is reset for the next one.
 */
#include "ReplyReader.h"

#include "HylafaxSession.h"

#include "../lfsclnt.h"

#include <cctype>

namespace lfsclnt {

namespace {

constexpr size_t kMaxLine = 8192;
constexpr size_t kMaxReplyLines = 1000;

// The reply code of a line, or -1 when it has none.
int codeOf(const std::string &line)
{
    if (line.size() < 3 || !std::isdigit(static_cast<unsigned char>(line[0])) ||
        !std::isdigit(static_cast<unsigned char>(line[1])) || !std::isdigit(static_cast<unsigned char>(line[2])))
        return -1;
    if (line.size() > 3 && line[3] != ' ' && line[3] != '-')
        return -1;
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

[[noreturn]] void badReply()
{
    throw LfsFailure{LFS_E_BAD_REPLY};
}

} // namespace

std::optional<Reply> ReplyReader::next()
{
    // Lines already looked at stay counted, so a long reply arriving in many reads is read once.
    for (;;) {
        const size_t eol = m_input.find('\n', m_at);
        if (eol == std::string::npos) {
            if (m_input.size() - m_at > kMaxLine)
                badReply();
            return std::nullopt;
        }
        if (eol - m_at > kMaxLine)
            badReply();
        std::string line = m_input.substr(m_at, eol - m_at);
        m_at = eol + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first line fixes the code, and a dash after it opens a multi-line reply. Middle
        // lines are skipped until a line with the same code and then a space (or only the code)
        // ends it.
        if (m_lines++ == 0) {
            m_code = codeOf(line);
            if (m_code < 100)
                badReply();
            if (line.size() > 3 && line[3] == '-')
                continue;
        } else if (m_lines > kMaxReplyLines + 1) {
            badReply();
        } else if (codeOf(line) != m_code || (line.size() > 3 && line[3] != ' ')) {
            continue;
        }
        Reply reply{m_code, line.size() > 4 ? line.substr(4) : std::string()};
        m_input.erase(0, m_at);
        m_at = 0;
        m_lines = 0;
        m_code = -1;
        return reply;
    }
}

} // namespace lfsclnt
