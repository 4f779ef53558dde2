/*
 * Plays a one-connection scripted control server on a loopback port for tests. The constructor
 * binds a free port and starts a thread, which waits for one client and hands it to handle. handle
 * splits the input into CRLF-terminated lines, records each under m_mutex and answers with the
 * next scripted reply. A PASV reply opens a second loopback listener and a later STOT reply reads
 * the upload from it. commands() and uploads() join the thread before copying, so they block until
 * the session ends.
 */
#include "ScriptedFaxServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

// addr keeps port 0, so bind takes a port the kernel picks; getsockname then reads that port back
// into port in host byte order.
int listenLoopback(int &port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    ::listen(fd, 4);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// Gives true only when poll reports the descriptor ready within ms milliseconds; a timeout or a
// poll error both give false.
bool readable(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

void sendText(int fd, const std::string &text)
{
    // CRLF is appended to every line, and MSG_NOSIGNAL stops a client that already closed from
    // raising SIGPIPE.
    const std::string wire = text + "\r\n";
    (void)::send(fd, wire.data(), wire.size(), MSG_NOSIGNAL);
}

} // namespace

ScriptedFaxServer::ScriptedFaxServer(std::vector<std::string> replies, std::string greeting)
    : m_replies(std::move(replies)), m_greeting(std::move(greeting))
{
    // The listener exists before the thread starts, so m_port and serverName() are valid as soon
    // as the constructor returns.
    m_listen = listenLoopback(m_port);
    m_thread = std::thread([this] { run(); });
}

ScriptedFaxServer::~ScriptedFaxServer()
{
    // run and handle test m_stop between their polls, so the thread ends after its current wait
    // rather than at its 5 s or 10 s limit.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listen);
}

std::string ScriptedFaxServer::serverName() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

std::vector<std::string> ScriptedFaxServer::commands()
{
    // Joining first means the vector is read only after the session thread has finished with it; a
    // later call finds the thread joined and returns the same lines.
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    return m_commands;
}

std::vector<std::string> ScriptedFaxServer::uploads()
{
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    return m_uploads;
}

void ScriptedFaxServer::run()
{
    // Gives up when no client comes within a few seconds.
    for (int waited = 0; waited < 5000 && !m_stop; waited += 50) {
        // Only one connection is served: after the first accept, run returns whether accept
        // succeeded or not.
        if (readable(m_listen, 50)) {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd >= 0) {
                handle(fd);
                ::close(fd);
            }
            return;
        }
    }
}

void ScriptedFaxServer::handle(int fd)
{
    auto sendLines = [fd](const std::string &reply) {
        size_t start = 0;
        for (size_t nl; (nl = reply.find('\n', start)) != std::string::npos; start = nl + 1)
            sendText(fd, reply.substr(start, nl - start));
        sendText(fd, reply.substr(start));
    };
    if (m_greeting != "<silent>")
        sendLines(m_greeting);
    size_t next = 0;
    bool silent = m_greeting == "<silent>";
    int dataListen = -1;
    std::string input;
    // idle counts milliseconds without new bytes and is reset by every recv, so the session ends
    // after 10 s of quiet, when the client closes, or when m_stop is set.
    for (int idle = 0; idle < 10000 && !m_stop;) {
        // Lines already buffered are handled before any further read, so several commands arriving
        // in one recv are answered in order.
        const size_t eol = input.find("\r\n");
        if (eol == std::string::npos) {
            if (!readable(fd, 50)) {
                idle += 50;
                continue;
            }
            char buf[4096];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break; // the client closed the connection
            input.append(buf, static_cast<size_t>(n));
            idle = 0;
            continue;
        }
        const std::string line = input.substr(0, eol);
        input.erase(0, eol + 2);
        {
            std::lock_guard lock(m_mutex);
            m_commands.push_back(line);
        }
        // In silent mode commands are still recorded, but none is answered and no scripted reply
        // is used up.
        if (silent)
            continue;
        std::string reply = next < m_replies.size() ? m_replies[next++] : "500 Unexpected command.";
        if (reply == "<silent>") {
            silent = true;
            continue;
        }
        // For example, data port 50123 becomes "195,203", because 50123 / 256 = 195 and 50123 %
        // 256 = 203. A second PASV closes the earlier data listener first.
        if (line == "PASV" && reply.rfind("227", 0) == 0) {
            int port = 0;
            if (dataListen >= 0)
                ::close(dataListen);
            dataListen = listenLoopback(port);
            const size_t at = reply.find("{port}");
            if (at != std::string::npos)
                reply.replace(at, 6, std::to_string(port / 256) + "," + std::to_string(port % 256));
        }
        // The upload path needs a 150 reply and a data listener left by an earlier PASV. The
        // upload is recorded even when it is empty, as happens when no one connects within 5 s.
        if (line == "STOT" && reply.rfind("150", 0) == 0 && dataListen >= 0) {
            const size_t nl = reply.find('\n');
            sendText(fd, reply.substr(0, nl));
            std::string upload;
            if (readable(dataListen, 5000)) {
                const int data = ::accept(dataListen, nullptr, nullptr);
                char buf[65536];
                // The upload ends when the client closes the data connection, where recv returns
                // 0, or after 5 s with no data.
                while (readable(data, 5000)) {
                    const ssize_t n = ::recv(data, buf, sizeof buf, 0);
                    if (n <= 0)
                        break;
                    upload.append(buf, static_cast<size_t>(n));
                }
                ::close(data);
            }
            {
                std::lock_guard lock(m_mutex);
                m_uploads.push_back(upload);
            }
            // If the reply has no newline, its only line went out before the upload, so nothing
            // more is sent.
            if (nl != std::string::npos)
                sendText(fd, reply.substr(nl + 1));
            continue;
        }
        // Multi-line replies are sent as scripted, one line per '\n'.
        sendLines(reply);
    }
    if (dataListen >= 0)
        ::close(dataListen);
}
