#pragma once
// The fax server's replies, taken out of the bytes of its control connection. A reply is a line
// "ddd text", or a first line "ddd-text" continued by any lines up to one "ddd text" with the
// same code; lines end with LF or CR LF. A reply that does not follow this, a line longer than
// 8 KiB or a reply of more than 1000 lines fails with LFS_E_BAD_REPLY: a server that never ends
// its reply is cut off by a count, as each read has its own time-out.

#include <cstddef>
#include <optional>
#include <string>

namespace lfsclnt {

struct Reply
{
    int code = 0;
    std::string text; // the text of the last line, after the code
};

class ReplyReader
{
public:
    // Bytes as received.
    void append(const char *data, size_t size) { m_input.append(data, size); }

    // The next complete reply, taken out of the input; nothing while its end has not arrived.
    // Throws LfsFailure on a reply that breaks the rules above.
    std::optional<Reply> next();

private:
    std::string m_input;
    size_t m_at = 0;     // where the next line of the reply being read starts
    size_t m_lines = 0;  // lines of that reply so far
    int m_code = -1;
};

} // namespace lfsclnt
