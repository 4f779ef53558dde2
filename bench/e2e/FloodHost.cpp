// e2e_floodhost: the loopback Telnet host of the end-to-end benchmark (bench/e2e/run).
//
// It serves one connection on 127.0.0.1 and measures the terminal at the other end from outside:
//  1. Telnet as a Unix telnetd starts it (WILL ECHO, WILL SGA, BINARY both ways, so that a
//     `telnet -8` client goes to character mode and passes every byte); with --logon it prompts
//     "login: " and "Password: " and reads a line for each, as a host does before a user's shell.
//  2. It asks for the cursor position (ESC [ 6 n) and waits for the answer: the terminal is up.
//     Then it waits for the go file (--go): the runner writes "PID" into it once the terminal's
//     window is mapped and focused, so the measurement never includes the start-up.
//  3. Flood: --mb megabytes (10^6 bytes) of 80-column lines of the workload, or with --seconds the
//     workload repeated for that long; the cursor-position query is written last and the clock
//     stops when its answer arrives. Writing never waits for the terminal beyond what TCP's flow
//     control imposes; everything the terminal sends meanwhile is read at once.
//  4. With --keys-ms N it runs `xdotool key` every N ms (a lower-case letter each time, to the
//     focused window) before the flood (the idle reference) and during it, and timestamps the
//     arrival of each letter: the key latency as the user feels it, xdotool's own start included.
//  5. Memory of PID (from the go file): VmHWM before the flood (the idle client, start-up
//     included) and after it.
// One line "result key=value ..." on stdout sums it up; times are CLOCK_MONOTONIC nanoseconds
// (flood_t0, flood_t1), so that a watcher of the same machine can cut its own record to the flood.
// Exit status 0 when the terminal answered, 1 when it did not (time-out, closed connection).

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned char IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr unsigned char OPT_BINARY = 0, OPT_ECHO = 1, OPT_SGA = 3;
constexpr int kColumns = 80;
constexpr double kAnswerTimeoutS = 120;

struct Options {
    int port = 0;
    double mb = 20;
    double seconds = 0; // > 0: flood for this long instead of mb
    std::string workload = "ascii";
    bool logon = false;
    std::string goFile;
    int keysMs = 0;
    int idleKeys = 10;
};

[[noreturn]] void usage(const char *why)
{
    std::fprintf(stderr,
                 "e2e_floodhost: %s\n"
                 "usage: e2e_floodhost [--port P] [--mb N | --seconds S] [--workload ascii|latin1]\n"
                 "                     [--logon] [--go FILE] [--keys-ms N] [--idle-keys N]\n",
                 why);
    std::exit(2);
}

Options parse(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage(("missing value after " + a).c_str());
            return argv[++i];
        };
        try {
            if (a == "--port")
                o.port = std::stoi(value());
            else if (a == "--mb")
                o.mb = std::stod(value());
            else if (a == "--seconds")
                o.seconds = std::stod(value());
            else if (a == "--workload")
                o.workload = value();
            else if (a == "--logon")
                o.logon = true;
            else if (a == "--go")
                o.goFile = value();
            else if (a == "--keys-ms")
                o.keysMs = std::stoi(value());
            else if (a == "--idle-keys")
                o.idleKeys = std::stoi(value());
            else
                usage(("unknown option " + a).c_str());
        } catch (const std::logic_error &) {
            usage(("bad value for " + a).c_str());
        }
    }
    if (o.workload != "ascii" && o.workload != "latin1")
        usage("the workload is ascii or latin1");
    if (o.port < 0 || o.port > 65535 || o.mb <= 0 || o.seconds < 0 || o.keysMs < 0 || o.idleKeys < 0)
        usage("a value is out of range");
    return o;
}

// One screen's worth of 80-column lines, repeated to any length. Latin-1: words in which about
// every third letter comes from 0xA0-0xFF, the whole range in turn (0xFF included, which travels
// doubled as IAC IAC). ASCII: the printable range.
std::string workloadLines(bool latin1)
{
    std::string out;
    unsigned high = 0xA0;
    unsigned low = 0;
    for (int line = 0; line < 97; ++line) { // a prime, so lines do not repeat with the screen
        std::string text;
        while (int(text.size()) < kColumns) {
            const int word = 2 + int((line * 7 + text.size()) % 9);
            for (int k = 0; k < word && int(text.size()) < kColumns; ++k) {
                if (latin1 && k % 3 == 1) {
                    text += char(high);
                    high = high == 0xFF ? 0xA0 : high + 1;
                } else {
                    text += char(0x21 + (low++ % 94));
                }
            }
            if (int(text.size()) < kColumns)
                text += ' ';
        }
        out += text;
        out += "\r\n";
    }
    return out;
}

// The payload as it goes on the wire: 255 doubled.
std::string telnetEscaped(const std::string &payload)
{
    std::string wire;
    wire.reserve(payload.size() + payload.size() / 64);
    for (char c : payload) {
        wire += c;
        if (static_cast<unsigned char>(c) == IAC)
            wire += char(IAC);
    }
    return wire;
}

double msSince(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

long long monoNs(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// The kB figure of one line of /proc/PID/status ("VmHWM:", "VmRSS:"); -1 when unreadable.
long statusKb(int pid, const char *field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    }
    return -1;
}

// Percentile by the nearest rank of a sorted copy; 0 for no samples.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t rank = size_t(std::max(1.0, std::ceil(p / 100.0 * double(v.size()))));
    return v[std::min(rank, v.size()) - 1];
}

// The connection: Telnet in both directions, the terminal's answers and typed keys picked out of
// what it sends.
class Peer
{
public:
    explicit Peer(int fd) : m_fd(fd) {}

    // Queues bytes already in wire form.
    void queue(const std::string &wire) { m_out.append(wire); }
    bool outputPending() const { return m_sent < m_out.size(); }
    size_t pending() const { return m_out.size() - m_sent; }
    bool closed() const { return m_closed; }

    void greet()
    {
        const unsigned char offer[] = {IAC, WILL, OPT_ECHO, IAC, WILL, OPT_SGA, IAC, WILL, OPT_BINARY,
                                       IAC, DO,   OPT_SGA,  IAC, DO,   OPT_BINARY};
        queue(std::string(reinterpret_cast<const char *>(offer), sizeof offer));
        m_localAsked[OPT_ECHO] = m_localAsked[OPT_SGA] = m_localAsked[OPT_BINARY] = true;
        m_remoteAsked[OPT_SGA] = m_remoteAsked[OPT_BINARY] = true;
    }

    // One round of I/O: writes what it can, reads what there is; waits at most timeoutMs.
    void pump(int timeoutMs)
    {
        pollfd p{m_fd, short(POLLIN | (outputPending() ? POLLOUT : 0)), 0};
        if (::poll(&p, 1, std::max(0, timeoutMs)) <= 0)
            return;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
            m_closed = true;
        if ((p.revents & POLLOUT) && outputPending()) {
            const size_t chunk = std::min<size_t>(m_out.size() - m_sent, 1 << 16);
            const ssize_t n = ::send(m_fd, m_out.data() + m_sent, chunk, MSG_NOSIGNAL);
            if (n > 0)
                m_sent += size_t(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                m_closed = true;
            if (m_sent == m_out.size() || m_sent > (size_t(1) << 24)) {
                m_out.erase(0, m_sent);
                m_sent = 0;
            }
        }
        if (p.revents & POLLIN) {
            char buf[4096];
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                m_closed = true;
            for (ssize_t i = 0; i < n; ++i)
                byte(static_cast<unsigned char>(buf[i]));
        }
    }

    // Arrival times of typed lower-case letters, in order.
    std::vector<Clock::time_point> keys;
    // Arrival times of cursor-position reports.
    std::vector<Clock::time_point> answers;
    // Lines typed (at the log-on prompts), without their CR or LF.
    std::vector<std::string> lines;

private:
    void byte(unsigned char c)
    {
        switch (m_state) {
        case State::Data:
            if (c == IAC)
                m_state = State::Iac;
            else
                data(c);
            return;
        case State::Iac:
            m_state = State::Data;
            if (c == IAC)
                data(c);
            else if (c == SB)
                m_state = State::Sub;
            else if (c >= WILL)
                m_verb = c, m_state = State::Option;
            return;
        case State::Option:
            m_state = State::Data;
            negotiate(m_verb, c);
            return;
        case State::Sub:
            if (c == IAC)
                m_state = State::SubIac;
            return;
        case State::SubIac:
            m_state = c == SE ? State::Data : State::Sub;
            return;
        }
    }

    // Agrees to what it offered, refuses the rest; answers only what changes an option's state.
    void negotiate(unsigned char verb, unsigned char opt)
    {
        const bool local = opt == OPT_ECHO || opt == OPT_SGA || opt == OPT_BINARY;
        const bool remote = opt == OPT_SGA || opt == OPT_BINARY;
        std::string reply;
        if (verb == DO && !(local && m_localAsked[opt]))
            reply = {char(IAC), char(local ? WILL : WONT), char(opt)}, m_localAsked[opt] = local;
        else if (verb == WILL && !(remote && m_remoteAsked[opt]))
            reply = {char(IAC), char(remote ? DO : DONT), char(opt)}, m_remoteAsked[opt] = remote;
        if (!reply.empty())
            queue(reply);
    }

    void data(unsigned char c)
    {
        const auto now = Clock::now();
        // ESC [ row ; column R
        if (c == 0x1b) {
            m_report = "\x1b";
            return;
        }
        if (!m_report.empty()) {
            m_report += char(c);
            if (c == 'R') {
                answers.push_back(now);
                m_report.clear();
            } else if (m_report.size() > 16 || !(c == '[' || c == ';' || (c >= '0' && c <= '9'))) {
                m_report.clear();
            }
            return;
        }
        if (c >= 'a' && c <= 'z')
            keys.push_back(now);
        if (c == '\r' || c == '\n') {
            if (!(c == '\n' && m_lastWasCr))
                lines.push_back(m_line);
            m_line.clear();
        } else if (c != 0) {
            m_line += char(c);
        }
        m_lastWasCr = c == '\r';
    }

    enum class State { Data, Iac, Option, Sub, SubIac };
    int m_fd;
    std::string m_out;
    size_t m_sent = 0;
    bool m_closed = false;
    State m_state = State::Data;
    unsigned char m_verb = 0;
    bool m_localAsked[256] = {};
    bool m_remoteAsked[256] = {};
    std::string m_report;
    std::string m_line;
    bool m_lastWasCr = false;
};

// Typing by xdotool: one xdotool reading commands from a pipe, started before the first key, so
// that a key's time starts when its command is written, not with a program's start.
class Typist
{
public:
    ~Typist() { finish(); }

    void press(char letter)
    {
        if (failed || (m_pipe < 0 && !start()))
            return;
        const std::string command = std::string("key ") + letter + "\n";
        sent.push_back(Clock::now());
        if (::write(m_pipe, command.data(), command.size()) != ssize_t(command.size())) {
            std::fprintf(stderr, "e2e_floodhost: xdotool stopped reading keys\n");
            sent.pop_back();
            failed = true;
        }
    }
    void finish()
    {
        if (m_pipe >= 0)
            ::close(m_pipe);
        m_pipe = -1;
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
        m_child = 0;
    }
    std::vector<Clock::time_point> sent;
    bool failed = false;

private:
    bool start()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return failed = true, false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        const char *argv[] = {"xdotool", "-", nullptr};
        const int rc = posix_spawnp(&m_child, "xdotool", &actions, nullptr, const_cast<char **>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[0]);
        if (rc != 0) {
            std::fprintf(stderr, "e2e_floodhost: cannot run xdotool\n");
            ::close(fds[1]);
            m_child = 0;
            return failed = true, false;
        }
        m_pipe = fds[1];
        // Give it the time to connect to the display before the first key is timed.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return true;
    }
    int m_pipe = -1;
    pid_t m_child = 0;
};

struct Latency {
    std::vector<double> ms;
    size_t lost = 0;
};

// Pairs the keys sent from index `from` with the letters that arrived from index `from`.
Latency latencies(const Typist &typist, const Peer &peer, size_t from, size_t to)
{
    Latency l;
    for (size_t i = from; i < to; ++i) {
        if (i < peer.keys.size())
            l.ms.push_back(msSince(typist.sent[i], peer.keys[i]));
        else
            ++l.lost;
    }
    return l;
}

bool waitFor(Peer &peer, const std::function<bool()> &done, double timeoutS)
{
    const auto until = Clock::now() + std::chrono::duration<double>(timeoutS);
    while (!done()) {
        if (peer.closed() || Clock::now() > until)
            return false;
        peer.pump(20);
    }
    return true;
}

int serve(int fd, const Options &o)
{
    Peer peer(fd);
    peer.greet();
    if (o.logon) {
        peer.queue("login: ");
        if (!waitFor(peer, [&] { return peer.lines.size() >= 1; }, 60))
            return std::fprintf(stderr, "e2e_floodhost: no user name\n"), 1;
        peer.queue("\r\nPassword: ");
        if (!waitFor(peer, [&] { return peer.lines.size() >= 2; }, 60))
            return std::fprintf(stderr, "e2e_floodhost: no password\n"), 1;
        peer.queue("\r\nLast login: never\r\n");
    }
    peer.queue("\x1b[6n");
    if (!waitFor(peer, [&] { return !peer.answers.empty(); }, 60))
        return std::fprintf(stderr, "e2e_floodhost: the terminal did not answer the first position query\n"), 1;

    int pid = 0;
    if (!o.goFile.empty()) {
        if (!waitFor(peer, [&] {
                std::ifstream go(o.goFile);
                return bool(go >> pid);
            }, 60))
            return std::fprintf(stderr, "e2e_floodhost: no go file %s\n", o.goFile.c_str()), 1;
    }
    peer.queue("\x1b[H\x1b[2J");
    waitFor(peer, [&] { return !peer.outputPending(); }, 10);

    // Letters typed so far (a user name, a password) are no timed keys.
    peer.keys.clear();
    Typist typist;
    auto typeLetter = [&] { typist.press(char('a' + typist.sent.size() % 26)); };
    // The idle reference: keys with nothing else going on.
    if (o.keysMs > 0) {
        for (int i = 0; i < o.idleKeys && !typist.failed; ++i) {
            typeLetter();
            const auto next = Clock::now() + std::chrono::milliseconds(o.keysMs);
            while (Clock::now() < next && !peer.closed())
                peer.pump(int(std::max(1.0, msSince(Clock::now(), next))));
        }
        waitFor(peer, [&] { return peer.keys.size() >= typist.sent.size(); }, 2);
    }
    const size_t idleSent = typist.sent.size();
    const long idleHwm = pid > 0 ? statusKb(pid, "VmHWM:") : -1;
    const long idleRss = pid > 0 ? statusKb(pid, "VmRSS:") : -1;

    const std::string plain = workloadLines(o.workload == "latin1");
    const std::string block = telnetEscaped(plain);
    const size_t target = o.seconds > 0 ? 0 : size_t(o.mb * 1e6);
    size_t payload = 0;
    const size_t answersBefore = peer.answers.size();
    const auto t0 = Clock::now();
    auto nextKey = t0 + std::chrono::milliseconds(o.keysMs);
    auto more = [&] { return o.seconds > 0 ? msSince(t0, Clock::now()) < o.seconds * 1000 : payload < target; };
    while (more() && !peer.closed()) {
        // A little queued ahead of the socket: the socket decides the pace.
        while (more() && peer.pending() < (size_t(1) << 18)) {
            if (target && payload + plain.size() > target) {
                peer.queue(telnetEscaped(plain.substr(0, target - payload)));
                payload = target;
            } else {
                peer.queue(block);
                payload += plain.size();
            }
        }
        int wait = 50;
        if (o.keysMs > 0) {
            if (Clock::now() >= nextKey && !typist.failed) {
                typeLetter();
                nextKey += std::chrono::milliseconds(o.keysMs);
            }
            wait = int(std::clamp(msSince(Clock::now(), nextKey), 0.0, 50.0));
        }
        peer.pump(wait);
    }
    peer.queue("\x1b[6n");
    const bool answered = waitFor(peer, [&] {
        if (o.keysMs > 0 && Clock::now() >= nextKey && !typist.failed && peer.outputPending()) {
            typeLetter();
            nextKey += std::chrono::milliseconds(o.keysMs);
        }
        return peer.answers.size() > answersBefore;
    }, kAnswerTimeoutS);
    const auto t1 = answered ? peer.answers[answersBefore] : Clock::now();
    if (o.keysMs > 0)
        waitFor(peer, [&] { return peer.keys.size() >= typist.sent.size(); }, 2);
    typist.finish();
    const long peakHwm = pid > 0 ? statusKb(pid, "VmHWM:") : -1;

    const double seconds = msSince(t0, t1) / 1000;
    std::printf("result workload=%s bytes=%zu seconds=%.4f mbps=%.3f answered=%d flood_t0=%lld flood_t1=%lld",
                o.workload.c_str(), payload, seconds, answered ? payload / 1e6 / seconds : 0.0, answered ? 1 : 0,
                monoNs(t0), monoNs(t1));
    if (pid > 0)
        std::printf(" idle_hwm_kb=%ld idle_rss_kb=%ld peak_hwm_kb=%ld", idleHwm, idleRss, peakHwm);
    if (o.keysMs > 0) {
        const Latency idle = latencies(typist, peer, 0, idleSent);
        const Latency flood = latencies(typist, peer, idleSent, typist.sent.size());
        std::printf(" idle_keys=%zu idle_key_median_ms=%.1f idle_key_p90_ms=%.1f"
                    " keys=%zu keys_lost=%zu key_median_ms=%.1f key_p90_ms=%.1f key_max_ms=%.1f",
                    idle.ms.size(), percentile(idle.ms, 50), percentile(idle.ms, 90), flood.ms.size(), flood.lost,
                    percentile(flood.ms, 50), percentile(flood.ms, 90), percentile(flood.ms, 100));
    }
    std::printf("\n");
    std::fflush(stdout);
    peer.queue("\r\n");
    waitFor(peer, [&] { return !peer.outputPending(); }, 2);
    return answered ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const Options o = parse(argc, argv);
    ::signal(SIGPIPE, SIG_IGN);
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(o.port));
    socklen_t len = sizeof addr;
    if (::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(listener, 1) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        std::perror("e2e_floodhost: listen");
        return 2;
    }
    std::printf("listening on 127.0.0.1 port %d\n", ntohs(addr.sin_port));
    std::fflush(stdout);
    const int fd = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    if (fd < 0) {
        std::perror("e2e_floodhost: accept");
        return 1;
    }
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int status = serve(fd, o);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
    return status;
}
