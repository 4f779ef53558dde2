// The reader against libtelnet fed the whole stream: data runs are taken without the parser, so
// the events must stay exactly what the parser alone reports, whichever way the stream is cut.

#include "TelnetReader.h"

#include <gtest/gtest.h>

#include <libtelnet.h>

#include <random>
#include <string>
#include <vector>

namespace {

// One line per event: "D:<bytes>" for data (runs joined), "C<command>/<option>:<bytes>".
std::vector<std::string> describe(const std::vector<TelnetReader::Event> &events)
{
    // Data events next to each other are merged into one "D:" line, so the comparison ignores
    // where a data run was cut; a command line starts with 'C', so data on either side of a
    // command stays as two separate lines.
    std::vector<std::string> out;
    for (const auto &e : events) {
        if (e.kind == TelnetReader::Event::Data && !out.empty() && out.back()[0] == 'D')
            out.back() += e.bytes.toStdString();
        else if (e.kind == TelnetReader::Event::Data)
            out.push_back("D:" + e.bytes.toStdString());
        else
            out.push_back("C" + std::to_string(e.command) + "/" + std::to_string(e.option) + ":" + e.bytes.toStdString());
    }
    return out;
}

// libtelnet alone, the whole stream in one call.
std::vector<std::string> parserAlone(const std::string &stream)
{
    // The table holds only its terminating entry, so no option is supported; with
    // TELNET_FLAG_PROXY libtelnet reports negotiations without answering them, which keeps this
    // reference free of side output.
    static const telnet_telopt_t none[] = {{-1, 0, 0}};
    std::vector<TelnetReader::Event> events;
    auto handler = [](telnet_t *, telnet_event_t *ev, void *user) {
        auto &out = *static_cast<std::vector<TelnetReader::Event> *>(user);
        switch (ev->type) {
        case TELNET_EV_DATA:
            out.push_back({TelnetReader::Event::Data, QByteArray(ev->data.buffer, qsizetype(ev->data.size))});
            break;
        // The command numbers are the Telnet codes WILL, WONT, DO and DONT, with 250 (SB) for
        // sub-negotiations, matching what the reader puts in its own events.
        case TELNET_EV_WILL: out.push_back({TelnetReader::Event::Command, {}, 251, ev->neg.telopt}); break;
        case TELNET_EV_WONT: out.push_back({TelnetReader::Event::Command, {}, 252, ev->neg.telopt}); break;
        case TELNET_EV_DO: out.push_back({TelnetReader::Event::Command, {}, 253, ev->neg.telopt}); break;
        case TELNET_EV_DONT: out.push_back({TelnetReader::Event::Command, {}, 254, ev->neg.telopt}); break;
        case TELNET_EV_SUBNEGOTIATION:
            out.push_back({TelnetReader::Event::Command, QByteArray(ev->sub.buffer, qsizetype(ev->sub.size)), 250,
                           ev->sub.telopt});
            break;
        // Other events such as NOP, GA or parser errors add nothing, so the reader must report
        // nothing for them either.
        default:
            break;
        }
    };
    // The event vector goes in as the user pointer, which the handler casts back before appending.
    telnet_t *t = telnet_init(none, handler, TELNET_FLAG_PROXY, &events);
    telnet_recv(t, stream.data(), stream.size());
    telnet_free(t);
    return describe(events);
}

// Feeds the stream as consecutive slices ending at each cut, then the remainder. With a size of 10
// and cuts {3, 7} the reads are [0,3), [3,7) and [7,10); cuts must be ascending and a repeated cut
// gives an empty read.
std::vector<std::string> reader(const std::string &stream, const std::vector<size_t> &cuts)
{
    TelnetReader r;
    std::vector<TelnetReader::Event> events;
    size_t from = 0;
    for (size_t cut : cuts) {
        r.read(stream.data() + from, qsizetype(cut - from), &events);
        from = cut;
    }
    r.read(stream.data() + from, qsizetype(stream.size() - from), &events);
    return describe(events);
}

// Host output with every kind of command among the text: negotiations, sub-negotiations (with a
// doubled 255 inside), no-operation and go-ahead, doubled 255 in the data, CR NUL and CR LF.
std::string randomStream(std::mt19937 &rng)
{
    static const std::vector<std::string> pieces = {
        "\xff\xfb\x01", "\xff\xfd\x18", "\xff\xfc\x03", "\xff\xfe\x1f", "\xff\xf1", "\xff\xf9", "\xff\xff",
        "\xff\xfa\x18\x01\xff\xf0", std::string("\xff\xfa\x18\x00VT220\xff\xff" "x\xff\xf0", 12), std::string("\r\0", 2),
        "\r\n", "\xe9\xfe\xfd", "\xff\xf2"};
    std::string s;
    // Values past the last piece, five outcomes of the range, produce a run of 0 to 40 printable
    // characters from 0x20 to 0x7E instead of a command piece.
    std::uniform_int_distribution<int> pick(0, int(pieces.size()) + 4);
    std::uniform_int_distribution<int> len(0, 40);
    for (int i = 0; i < 40; ++i) {
        const int p = pick(rng);
        if (p < int(pieces.size())) {
            s += pieces[size_t(p)];
        } else {
            for (int n = len(rng); n > 0; --n)
                s += char(0x20 + (rng() % 0x5F));
        }
    }
    return s;
}

TEST(TelnetReader, SameEventsAsTheParserAloneWhereverTheReadsAreCut)
{
    // The fixed seed makes every round's stream and cuts the same on each run.
    std::mt19937 rng(23);
    for (int round = 0; round < 200; ++round) {
        const std::string stream = randomStream(rng);
        const auto expected = parserAlone(stream);
        ASSERT_EQ(reader(stream, {}), expected) << "round " << round;
        std::vector<size_t> everyByte;
        // A cut at every inner position hands the reader one byte per read, so every command is
        // split at each possible point.
        for (size_t i = 1; i < stream.size(); ++i)
            everyByte.push_back(i);
        ASSERT_EQ(reader(stream, everyByte), expected) << "round " << round << " byte by byte";
        std::uniform_int_distribution<size_t> at(1, std::max<size_t>(1, stream.size() - 1));
        std::vector<size_t> cuts = {at(rng), at(rng), at(rng)};
        // The three random cuts may repeat; sorting keeps the slices in stream order and
        // non-negative.
        std::sort(cuts.begin(), cuts.end());
        ASSERT_EQ(reader(stream, cuts), expected) << "round " << round << " cut in four";
    }
}

} // namespace
