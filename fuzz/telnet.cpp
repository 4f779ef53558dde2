// The Telnet layer fed the bytes a server sends, in pieces the input chooses, with the client's
// answer to every option command computed as the session would send it.
#include "FuzzSupport.h"
#include "TelnetOptions.h"
#include "TelnetReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses where the stream is cut: reads arrive in any sizes.
    const size_t piece = 1 + data[0] % 64;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const size_t length = size - 1;

    TelnetReader reader;
    std::vector<TelnetReader::Event> events;
    size_t answers = 0;
    for (size_t at = 0; at < length; at += piece) {
        events.clear();
        const bool readable = reader.read(bytes + at, qsizetype(std::min(piece, length - at)), &events);
        for (const TelnetReader::Event &e : events)
            if (e.kind == TelnetReader::Event::Command)
                answers += TelnetOptionAnswers(e.command, e.option).size();
        if (!readable)
            break;
    }
    return answers > size * 4 ? -1 : 0; // an answer flood would be a fault of its own
}
