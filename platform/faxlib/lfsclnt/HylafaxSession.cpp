/*
 * Runs a HylaFAX client session over one non-blocking control TCP connection, reporting every
 * failure by throwing LfsFailure with an errno value or an LFS_E_* code, where a server refusal
 * becomes LFS_E_REFUSED plus the reply code. logon must come first: it reads the time-out,
 * connects to the first address that accepts, checks the greeting and logs on with USER and, when
 * asked, PASS. Every command is sent and its reply read through command, and every wait goes
 * through waitFor with that time-out. Job calls remember the current job to skip repeated JOB
 * commands and record each job loaded, so jobState reads such a job through a second log-on.
 * uploadDocument sends PostScript over a passive data connection to the same peer address.
 */
#include "HylafaxSession.h"

#include <QLoggingCategory>

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../lfsclnt.h"

// Commands and replies are traced at debug level, off unless the logging rules enable it.
Q_LOGGING_CATEGORY(lcLfs, "veltrane.lfsclnt", QtInfoMsg)

namespace lfsclnt {

namespace {

[[noreturn]] void fail(int32_t code)
{
    throw LfsFailure{code};
}

// Maps an errno of 0 to LFS_E_CLOSED so a failure never carries code 0.
[[noreturn]] void failErrno()
{
    fail(errno != 0 ? errno : LFS_E_CLOSED);
}

// For example a 530 reply becomes 0x20000000 + 0x1000 + 530.
[[noreturn]] void refused(const Reply &reply)
{
    fail(LFS_E_REFUSED + reply.code);
}

int timeoutFromEnvironment()
{
    const char *value = std::getenv("LFSCLNT_TIMEOUT_MS");
    if (!value || !*value)
        return 30000;
    int ms = 0;
    // The whole value must be a positive decimal: "1500" gives 1500, while "0", "-5", "10ms" or an
    // overflowing number fall back to 30000.
    const auto [end, ec] = std::from_chars(value, value + std::strlen(value), ms);
    if (ec != std::errc() || *end != 0 || ms <= 0)
        return 30000;
    return ms;
}

std::string userName()
{
    if (const char *user = std::getenv("LFSCLNT_USER"); user && *user)
        return user;
    // Order: LFSCLNT_USER, then the name of the effective user, then the literal "fax".
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name)
        return pw->pw_name;
    return "fax";
}

// The password from the environment, or from a private file (a regular file that only its owner
// may read). Empty when none is configured.
std::string password()
{
    if (const char *pw = std::getenv("LFSCLNT_PASSWORD"); pw && *pw)
        return pw;
    std::string path;
    if (const char *file = std::getenv("LFSCLNT_PASSWORD_FILE"); file && *file) {
        path = file;
    } else if (const char *config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        path = std::string(config) + "/lfsclnt/password";
    } else if (const char *home = std::getenv("HOME"); home && *home) {
        path = std::string(home) + "/.config/lfsclnt/password";
    } else {
        return {};
    }
    // O_NONBLOCK keeps the open from waiting on a FIFO; the S_ISREG test below then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st{};
    std::string secret;
    // The checks run on the opened descriptor, so the file checked is the file read. They require
    // no group or other permission bits, ownership by the effective user, and a size below the
    // 4096-byte buffer so one read can take the whole file.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) == 0 && st.st_uid == geteuid() &&
        st.st_size < 4096) {
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            secret.assign(buf, static_cast<size_t>(n));
            // Only the first line counts: "s3cret\nrest" gives "s3cret"; an empty file gives an
            // empty password.
            secret = secret.substr(0, secret.find_first_of("\r\n"));
        }
    } else {
        qCWarning(lcLfs) << "password file ignored: it must be a regular file that only its owner can read";
    }
    ::close(fd);
    return secret;
}

} // namespace

HylafaxSession::~HylafaxSession()
{
    closeControl();
}

void HylafaxSession::closeControl()
{
    // m_fd of -1 marks no connection, which makes repeated calls harmless.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void HylafaxSession::waitFor(int fd, short events) const
{
    pollfd p{fd, events, 0};
    for (;;) {
        // Retries after EINTR, each with the full time-out again; a plain time-out becomes
        // ETIMEDOUT.
        const int n = ::poll(&p, 1, m_timeoutMs);
        if (n > 0)
            return;
        if (n == 0)
            fail(ETIMEDOUT);
        if (errno != EINTR)
            failErrno();
    }
}

int HylafaxSession::connectTo(const sockaddr *addr, socklen_t addrLen) const
{
    const int fd = ::socket(addr->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        failErrno();
    // On a non-blocking socket EINPROGRESS is the normal start. The outcome is known once the
    // socket turns writable and SO_ERROR is read.
    if (::connect(fd, addr, addrLen) != 0) {
        if (errno != EINPROGRESS) {
            const int err = errno;
            ::close(fd);
            fail(err);
        }
        // The socket is closed before the failure propagates, so a time-out does not leak it.
        try {
            waitFor(fd, POLLOUT);
        } catch (const LfsFailure &) {
            ::close(fd);
            throw;
        }
        int err = 0;
        socklen_t len = sizeof err;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0) {
            ::close(fd);
            fail(err);
        }
    }
    return fd;
}

void HylafaxSession::connectControl(const ServerAddress &address)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const std::string port = std::to_string(address.port);
    if (getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        fail(LFS_E_HOST_NOT_FOUND);
    // Tries each resolved address in order and keeps the code of the last failure; if none
    // connects, that code is thrown.
    int32_t lastError = LFS_E_HOST_NOT_FOUND;
    for (addrinfo *ai = found; ai; ai = ai->ai_next) {
        try {
            m_fd = connectTo(ai->ai_addr, ai->ai_addrlen);
            // The connected peer is remembered so that uploadDocument opens its data connection to
            // this same host.
            std::memcpy(&m_peer, ai->ai_addr, ai->ai_addrlen);
            m_peerLen = ai->ai_addrlen;
            break;
        } catch (const LfsFailure &f) {
            lastError = f.code;
        }
    }
    freeaddrinfo(found);
    if (m_fd < 0)
        fail(lastError);
}

void HylafaxSession::sendAll(int fd, const char *data, size_t size) const
{
    while (size > 0) {
        // Loops over partial sends. MSG_NOSIGNAL turns a closed peer into an EPIPE failure instead
        // of a signal.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            waitFor(fd, POLLOUT);
        } else if (n < 0 && errno != EINTR) {
            failErrno();
        }
    }
}

void HylafaxSession::sendCommand(const std::string &line, bool secret)
{
    // For a secret line only the command word is logged, as in "PASS (hidden)".
    if (secret)
        qCDebug(lcLfs) << "->" << line.substr(0, line.find(' ')).c_str() << "(hidden)";
    else
        qCDebug(lcLfs) << "->" << line.c_str();
    const std::string wire = line + "\r\n";
    sendAll(m_fd, wire.data(), wire.size());
}

Reply HylafaxSession::readReply()
{
    for (;;) {
        // Replies already parsed from earlier bytes are taken first. Only when none is complete
        // does the call wait and receive more.
        if (std::optional<Reply> reply = m_replies.next()) {
            qCDebug(lcLfs) << "<-" << reply->code << reply->text.c_str();
            return *reply;
        }
        waitFor(m_fd, POLLIN);
        char buf[4096];
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        // A zero-length receive means the server closed the connection.
        if (n == 0)
            fail(LFS_E_CLOSED);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            failErrno();
        }
        m_replies.append(buf, static_cast<size_t>(n));
    }
}

Reply HylafaxSession::command(const std::string &line, bool secret)
{
    sendCommand(line, secret);
    return readReply();
}

void HylafaxSession::logon(const ServerAddress &address)
{
    // Read at each logon, so a changed LFSCLNT_TIMEOUT_MS takes effect at the next log-on.
    m_timeoutMs = timeoutFromEnvironment();
    connectControl(address);
    const Reply greeting = readReply();
    if (greeting.code != 220)
        refused(greeting);
    const std::string user = userName();
    // A user name that fails the protocol check stops the logon before USER is sent.
    if (!isProtocolSafe(user))
        fail(LFS_E_UNSAFE_TEXT);
    Reply reply = command("USER " + quoted(user));
    if (reply.code == 331) {
        // The server asks users it does not know for a password too, so a missing password is
        // not ours to judge: an empty one is sent and the server's answer is what counts.
        const std::string secret = password();
        if (!isProtocolSafe(secret))
            fail(LFS_E_UNSAFE_TEXT);
        reply = command("PASS " + quoted(secret), true);
    }
    // The final reply, to USER directly or to PASS after a 331, must be 230.
    if (reply.code != 230)
        refused(reply);
    // Stored only after a successful logon; jobState uses it to open its second session.
    m_address = address;
}

void HylafaxSession::logout()
{
    // Without a connection there is nothing to quit. Any QUIT outcome still closes the socket, and
    // a reply other than 221 is then reported as a refusal.
    if (m_fd < 0)
        return;
    try {
        const Reply reply = command("QUIT");
        closeControl();
        if (reply.code != 221)
            refused(reply);
    } catch (...) {
        closeControl();
        throw;
    }
}

int32_t HylafaxSession::newJob()
{
    const Reply reply = command("JNEW");
    if (reply.code != 200)
        refused(reply);
    // "New job created: jobid: 12 groupid: 12."
    const size_t at = reply.text.find("jobid:");
    if (at == std::string::npos)
        fail(LFS_E_BAD_REPLY);
    // For "jobid: 12 groupid: 12." the parse starts at "12" and stops at the space, giving 12. No
    // digits there, or a value of 0 or less, gives LFS_E_BAD_REPLY.
    size_t pos = reply.text.find_first_not_of(' ', at + 6);
    int32_t job = 0;
    const char *begin = reply.text.c_str() + (pos == std::string::npos ? reply.text.size() : pos);
    const auto [end, ec] = std::from_chars(begin, reply.text.c_str() + reply.text.size(), job);
    if (ec != std::errc() || end == begin || job <= 0)
        fail(LFS_E_BAD_REPLY);
    // Recorded as current, so a following selectJob for the same number sends no JOB command.
    m_currentJob = job;
    m_jobsLoaded.insert(job);
    return job;
}

void HylafaxSession::selectJob(int32_t job)
{
    if (job == m_currentJob)
        return;
    const Reply reply = command("JOB " + std::to_string(job));
    if (reply.code != 200)
        refused(reply);
    m_currentJob = job;
    m_jobsLoaded.insert(job);
}

void HylafaxSession::setJobParameter(std::string_view name, std::string_view value)
{
    const Reply reply = command("JPARM " + std::string(name) + ' ' + quoted(value));
    // Both 213 and 200 count as accepted.
    if (reply.code != 213 && reply.code != 200)
        refused(reply);
}

std::string HylafaxSession::uploadDocument(const std::string &postscript)
{
    if (!m_binaryType) {
        const Reply type = command("TYPE I");
        if (type.code != 200)
            refused(type);
        m_binaryType = true;
    }
    const Reply pasv = command("PASV");
    if (pasv.code != 227)
        refused(pasv);
    // "Entering Passive Mode (h1,h2,h3,h4,p1,p2)": only the port is taken; the data connection
    // goes to the server we are logged on to, never to an address the reply names.
    const size_t open = pasv.text.find('(');
    // Needs six comma-separated numbers from 0 to 255. For example "(10,0,0,5,17,170)" gives port
    // 17*256+170 = 4522, and the four address numbers are checked but not used.
    int parts[6] = {};
    {
        const char *p = pasv.text.c_str() + (open == std::string::npos ? pasv.text.size() : open + 1);
        const char *end = pasv.text.c_str() + pasv.text.size();
        for (int i = 0; i < 6; ++i) {
            const auto [next, ec] = std::from_chars(p, end, parts[i]);
            if (ec != std::errc() || parts[i] < 0 || parts[i] > 255 || (i < 5 && (next == end || *next != ',')))
                fail(LFS_E_BAD_REPLY);
            p = next + 1;
        }
    }
    const int port = parts[4] * 256 + parts[5];
    if (port == 0)
        fail(LFS_E_BAD_REPLY);
    // A copy of the control peer with only the port changed; any family other than IPv4 is treated
    // as IPv6.
    sockaddr_storage data = m_peer;
    if (data.ss_family == AF_INET)
        reinterpret_cast<sockaddr_in *>(&data)->sin_port = htons(static_cast<uint16_t>(port));
    else
        reinterpret_cast<sockaddr_in6 *>(&data)->sin6_port = htons(static_cast<uint16_t>(port));
    // The data connection is opened before STOT, and it is closed on every failure path below.
    const int fd = connectTo(reinterpret_cast<sockaddr *>(&data), m_peerLen);
    std::string file;
    try {
        const Reply stot = command("STOT");
        if (stot.code != 150 && stot.code != 125)
            refused(stot);
        // "FILE: /tmp/doc12.ps (Opening new data connection)."
        const size_t at = stot.text.find("FILE:");
        if (at == std::string::npos)
            fail(LFS_E_BAD_REPLY);
        const size_t begin = stot.text.find_first_not_of(' ', at + 5);
        // The file name runs from after "FILE:" to the next space: "FILE: /tmp/doc12.ps (Opening…"
        // gives "/tmp/doc12.ps".
        const size_t end = begin == std::string::npos ? begin : stot.text.find(' ', begin);
        if (begin == std::string::npos)
            fail(LFS_E_BAD_REPLY);
        file = stot.text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        // Closing the data socket after the last byte marks the end of the upload, after which the
        // server sends its completion reply.
        sendAll(fd, postscript.data(), postscript.size());
        ::close(fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    const Reply done = readReply();
    if (done.code != 226)
        refused(done);
    // A file name that fails the protocol check is treated as a malformed reply.
    if (!isProtocolSafe(file))
        fail(LFS_E_BAD_REPLY);
    return file;
}

void HylafaxSession::submitJob()
{
    // A job without a kill time has expired before it starts: the scheduler refuses it. The
    // time counts from here, the moment the job is released.
    setJobParameter("LASTTIME", kJobLifetime);
    const Reply reply = command("JSUBM");
    if (reply.code != 200)
        refused(reply);
}

std::string HylafaxSession::jobState(int32_t job, std::string &replyText)
{
    // The server's session keeps its own copy of every job it has loaded and re-reads it only
    // now and then, so right after a submission it still shows the job as it was handed over
    // (suspended) while the queue already holds it. A job this log-on has loaded is therefore
    // read through a second, short log-on, which reads the job as the queue holds it now.
    if (m_jobsLoaded.count(job)) {
        // The fresh session has its own connection and an empty m_jobsLoaded, so its jobState
        // takes the selectJob path and goes no deeper. If that throws, its destructor closes its
        // socket without sending QUIT.
        HylafaxSession fresh;
        fresh.logon(m_address);
        const std::string state = fresh.jobState(job, replyText);
        fresh.logout();
        return state;
    }
    // selectJob records the job as loaded, so later jobState calls for it go through a second
    // log-on.
    selectJob(job);
    return queryState(replyText);
}

std::string HylafaxSession::queryState(std::string &replyText)
{
    const Reply reply = command("JPARM STATE");
    if (reply.code != 213)
        refused(reply);
    replyText = reply.text;
    // The value, possibly after "STATE:".
    std::string text = reply.text;
    // For example "STATE: SLEEPING." gives "SLEEPING": the prefix is dropped, leading blanks are
    // skipped, and the word ends at a space or a dot. An empty value gives LFS_E_BAD_REPLY.
    if (text.rfind("STATE:", 0) == 0)
        text.erase(0, 6);
    const size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos)
        fail(LFS_E_BAD_REPLY);
    const size_t e = text.find_first_of(" .", b);
    return text.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

} // namespace lfsclnt
