#pragma once
// One log-on to a HylaFAX server: the control connection, its replies and the passive data
// connections that carry documents. Every wait is bounded by the session's time-out.
// Failures are thrown as LfsFailure and turned into the caller's error code at the C boundary.

#include "ProtocolText.h"
#include "ReplyReader.h"

#include <cstdint>
#include <set>
#include <sys/socket.h>
#include <string>
#include <string_view>

namespace lfsclnt {

// A failed step: the error code the caller's LFSGetLastError() will report (never 0).
struct LfsFailure
{
    int32_t code;
};

class HylafaxSession
{
public:
    HylafaxSession() = default;
    ~HylafaxSession();
    HylafaxSession(const HylafaxSession &) = delete;
    HylafaxSession &operator=(const HylafaxSession &) = delete;

    // Connects, reads the greeting and logs on with the user (and the password when the server
    // asks for one and the environment provides it).
    void logon(const ServerAddress &address);
    // QUIT; the connection is closed whatever the server answers.
    void logout();

    int32_t newJob();
    void selectJob(int32_t job);
    // JPARM with a quoted value; the text must be protocol-safe.
    void setJobParameter(std::string_view name, std::string_view value);
    // Uploads a PostScript document and returns the server's name for it.
    std::string uploadDocument(const std::string &postscript);
    // Gives the current job its kill time and releases it to the scheduler.
    void submitJob();
    // The job's state word as the queue holds it now; replyText is the server's reply.
    std::string jobState(int32_t job, std::string &replyText);

    // How long a released job may wait for delivery before the server gives it up, in the
    // protocol's days-hours-minutes form: three hours.
    static constexpr const char *kJobLifetime = "000300";

private:
    std::string queryState(std::string &replyText);
    void connectControl(const ServerAddress &address);
    int connectTo(const sockaddr *addr, socklen_t addrLen) const;
    void sendCommand(const std::string &line, bool secret = false);
    Reply readReply();
    Reply command(const std::string &line, bool secret = false);
    void sendAll(int fd, const char *data, size_t size) const;
    void waitFor(int fd, short events) const;
    void closeControl();

    int m_fd = -1;
    int m_timeoutMs = 30000;
    sockaddr_storage m_peer{};
    socklen_t m_peerLen = 0;
    ReplyReader m_replies;
    int32_t m_currentJob = 0;
    std::set<int32_t> m_jobsLoaded; // jobs the server's session holds a copy of
    ServerAddress m_address;
    bool m_binaryType = false;
};

} // namespace lfsclnt
