/*
 * Turns a caller's server name into a host and port, and prepares texts for the server's command
 * lines. parseServerName strips a leading double backslash and refuses blanks, control characters
 * and slashes. It then splits off a port, either after a bracketed IPv6 address or after a single
 * colon. isProtocolSafe is meant to be called before quoted, so a quoted value can never end the
 * command line it is placed in.
 */
#include "ProtocolText.h"

#include <algorithm>
#include <charconv>

namespace lfsclnt {

std::optional<ServerAddress> parseServerName(std::string_view name)
{
    if (name.substr(0, 2) == "\\\\")
        name.remove_prefix(2);
    if (name.empty())
        return std::nullopt;
    const bool bad = std::any_of(name.begin(), name.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c <= 0x20 || c == 0x7f || c == '\\' || c == '/';
    });
    if (bad)
        return std::nullopt;

    ServerAddress address;
    std::string_view host = name;
    std::string_view port;
    // A bracketed host may hold colons, so the port is looked for only after the closing bracket:
    // "[::1]:4559" gives host ::1 and port 4559, and anything other than ":port" after the bracket
    // fails.
    if (name.front() == '[') {
        const size_t close = name.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        host = name.substr(1, close - 1);
        std::string_view rest = name.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return std::nullopt;
            port = rest.substr(1);
            if (port.empty())
                return std::nullopt;
        }
    } else if (const size_t colon = name.find(':'); colon != std::string_view::npos) {
        // A second colon without brackets is refused rather than split, so "fe80::1" gives
        // nothing.
        if (name.find(':', colon + 1) != std::string_view::npos)
            return std::nullopt;
        host = name.substr(0, colon);
        port = name.substr(colon + 1);
        if (port.empty())
            return std::nullopt;
    }
    if (host.empty())
        return std::nullopt;
    if (!port.empty()) {
        int value = 0;
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The whole port must parse and lie in 1..65535, so "80x", "0" and "70000" all fail; a
        // name without a port keeps kDefaultPort.
        if (ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535)
            return std::nullopt;
        address.port = value;
    }
    address.host = host == "." ? std::string("localhost") : std::string(host);
    return address;
}

bool isProtocolSafe(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace lfsclnt
