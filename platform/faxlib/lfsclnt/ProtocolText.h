#pragma once
// Texts that go into the fax server's command lines, and the server name a caller gives.

#include <optional>
#include <string>
#include <string_view>

namespace lfsclnt {

inline constexpr int kDefaultPort = 4559;

struct ServerAddress
{
    std::string host;
    int port = kDefaultPort;
};

// "\\host", "host", "host:port", "[v6-address]:port"; "\\." and "." are this machine.
// Empty names, bad ports and names holding blanks or control characters give nothing.
std::optional<ServerAddress> parseServerName(std::string_view name);

// True when the text, quoted, cannot end the command line it is put in: no CR, LF or NUL. Quotes
// and backslashes are safe, since quoted() escapes them.
bool isProtocolSafe(std::string_view text);

// The text as one quoted protocol string; backslashes and quotes are escaped, which the server
// takes back out ("12\" ruler" is the text 12" ruler). Only for texts that passed isProtocolSafe.
std::string quoted(std::string_view text);

} // namespace lfsclnt
