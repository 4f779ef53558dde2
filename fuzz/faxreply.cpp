// The fax server's replies: any bytes from the control connection, in pieces the input chooses.
#include "HylafaxSession.h"
#include "ReplyReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] * 4;
    lfsclnt::ReplyReader reader;
    try {
        for (size_t at = 1; at < size; at += piece) {
            reader.append(reinterpret_cast<const char *>(data + at), std::min(piece, size - at));
            while (std::optional<lfsclnt::Reply> reply = reader.next())
                if (reply->code < 100 || reply->code > 999)
                    std::abort();
        }
    } catch (const lfsclnt::LfsFailure &) {
        // A reply that breaks the protocol fails the call: the expected outcome for most inputs.
    }
    return 0;
}
