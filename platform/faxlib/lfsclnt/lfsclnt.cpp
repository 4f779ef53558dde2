// The C entry points of the fax client library. Each one runs its work inside guarded(), which
// turns any failure into a zero result and a non-zero last error, so nothing thrown inside the
// library ever reaches a C caller.

#include "../lfsclnt.h"

#include "HylafaxSession.h"
#include "PostScriptPages.h"
#include "ProtocolText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lfsclnt;

namespace {

// The error of the last entry point called on this thread. guarded sets it on every call, to 0 on
// success, so it must be read before the next call.
thread_local int32_t t_lastError = 0;

std::mutex g_sessionsMutex;
// Logged-on sessions by handle. The mutex guards this map and g_nextHandle; a session found
// through it is used after the lock is released.
std::map<int32_t, std::unique_ptr<HylafaxSession>> g_sessions;
int32_t g_nextHandle = 1;

template <typename Body> int32_t guarded(Body &&body)
{
    try {
        body();
        t_lastError = 0;
        return 1;
    } catch (const LfsFailure &f) {
        // A failure carrying 0 would read as success, so it is reported as a bad reply instead.
        t_lastError = f.code != 0 ? f.code : LFS_E_BAD_REPLY;
    } catch (const std::bad_alloc &) {
        // Reported with the errno value, as readAttachment also passes errno values through.
        t_lastError = ENOMEM;
    } catch (...) {
        t_lastError = LFS_E_BAD_REPLY;
    }
    return 0;
}

[[noreturn]] void fail(int32_t code)
{
    throw LfsFailure{code};
}

void require(bool condition, int32_t code = LFS_E_BAD_ARGUMENT)
{
    if (!condition)
        fail(code);
}

HylafaxSession &sessionFor(int32_t handle)
{
    std::lock_guard lock(g_sessionsMutex);
    const auto it = g_sessions.find(handle);
    if (it == g_sessions.end())
        fail(LFS_E_BAD_HANDLE);
    return *it->second;
}

// A fixed-width field up to its first NUL, without the blanks that pad it.
template <size_t N> std::string field(const char (&f)[N])
{
    // strnlen stops at N, so a field that fills its array without a NUL is read only within the
    // array. Trailing blanks are then cut, so "Smith   " gives "Smith".
    size_t n = strnlen(f, N);
    while (n > 0 && f[n - 1] == ' ')
        --n;
    return std::string(f, n);
}

CoverParty partyOf(const LfsParty &p)
{
    return {field(p.name), field(p.organization), field(p.voice), field(p.fax), field(p.email)};
}

void requireTextAttachment(const char *extension)
{
    require(extension != nullptr);
    // A null extension is a bad argument, while any extension other than txt (in any case) is a
    // type the library does not render.
    require(strcasecmp(extension, "txt") == 0, LFS_E_UNSUPPORTED);
}

void attachDocument(HylafaxSession &session, int32_t job, std::string_view text)
{
    // The size limit is checked before the job is selected. The rendered PostScript is then
    // uploaded and named as the job's DOCUMENT.
    require(text.size() <= LFS_MAX_ATTACHMENT, EFBIG);
    session.selectJob(job);
    const std::string file = session.uploadDocument(renderTextPages(text));
    session.setJobParameter("DOCUMENT", file);
}

// Reads a regular file of at most LFS_MAX_ATTACHMENT bytes; devices, pipes and directories are
// refused before anything is read from them.
std::string readAttachment(const char *path)
{
    // O_NONBLOCK keeps the open of a FIFO or device from blocking before fstat can refuse it, and
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        fail(errno);
    struct stat st{};
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        fail(err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(LFS_E_NOT_REGULAR);
    }
    if (st.st_size > LFS_MAX_ATTACHMENT) {
        ::close(fd);
        fail(EFBIG);
    }
    std::string content;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            fail(err);
        }
        content.append(buf, static_cast<size_t>(n));
        // The size is checked again while reading, since the file can grow between fstat and the
        // reads.
        if (content.size() > LFS_MAX_ATTACHMENT) {
            ::close(fd);
            fail(EFBIG);
        }
    }
    ::close(fd);
    return content;
}

// The status code for a HylaFAX job state.
int32_t statusOfState(const std::string &state)
{
    static const std::pair<const char *, int32_t> table[] = {
        {"UNDEFINED", LFS_STATUS_NEW},     {"SUSPENDED", LFS_STATUS_PAUSED},
        {"PENDING", LFS_STATUS_SCHEDULED}, {"SLEEPING", LFS_STATUS_RETRYING},
        {"BLOCKED", LFS_STATUS_WAITING},   {"READY", LFS_STATUS_READY},
        {"ACTIVE", LFS_STATUS_SENDING},    {"DONE", LFS_STATUS_DELIVERED},
        {"FAILED", LFS_STATUS_FAILED},
    };
    // Words are matched without regard to case; a state word not in the table fails the call
    // instead of mapping to a guessed status.
    for (const auto &[word, code] : table)
        if (strcasecmp(state.c_str(), word) == 0)
            return code;
    fail(LFS_E_UNKNOWN_STATE);
}

template <size_t N> void copyText(char (&dest)[N], const std::string &text)
{
    // Truncates to fit and always leaves room for the NUL: a 10-character text copied into a
    // char[8] keeps 7 characters.
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(dest, text.data(), n);
    dest[n] = 0;
}

} // namespace

extern "C" {

int32_t LFSLogin(const char *server, int32_t *handle)
{
    return guarded([&] {
        require(server != nullptr && handle != nullptr);
        const auto address = parseServerName(server);
        require(address.has_value(), LFS_E_BAD_SERVER_NAME);
        auto session = std::make_unique<HylafaxSession>();
        // The session logs on before a handle is chosen, so a failed log-on leaves no map entry
        // and leaves *handle untouched.
        session->logon(*address);
        std::lock_guard lock(g_sessionsMutex);
        // Skips handles still in use and restarts at 1 once the counter is no longer positive, so
        // each handle given out is positive and not held by a live session.
        while (g_nextHandle <= 0 || g_sessions.count(g_nextHandle))
            g_nextHandle = g_nextHandle <= 0 ? 1 : g_nextHandle + 1;
        *handle = g_nextHandle++;
        g_sessions.emplace(*handle, std::move(session));
    });
}

int32_t LFSLogout(int32_t handle)
{
    return guarded([&] {
        std::unique_ptr<HylafaxSession> session;
        {
            std::lock_guard lock(g_sessionsMutex);
            const auto it = g_sessions.find(handle);
            if (it == g_sessions.end())
                fail(LFS_E_BAD_HANDLE);
            // The session leaves the map under the lock, so no later call can find it, and the
            // QUIT is sent outside the lock. The session is destroyed when the lambda ends,
            // whether or not logout throws.
            session = std::move(it->second);
            g_sessions.erase(it);
        }
        session->logout();
    });
}

int32_t LFSAddJob(int32_t handle, const char *owner, const char *jobType, int32_t *jobNumber)
{
    return guarded([&] {
        require(owner != nullptr && jobType != nullptr && jobNumber != nullptr);
        require(strcasecmp(jobType, "Fax") == 0, LFS_E_UNSUPPORTED);
        HylafaxSession &session = sessionFor(handle);
        // The owner is the logged-on user; another owner cannot be asked for.
        require(*owner == 0 || isProtocolSafe(owner), LFS_E_UNSAFE_TEXT);
        *jobNumber = session.newJob();
    });
}

int32_t LFSSetJobInfo(int32_t handle, int32_t jobNumber, const LfsJobInfo *info)
{
    return guarded([&] {
        require(info != nullptr);
        HylafaxSession &session = sessionFor(handle);
        // A null job type is accepted as fax.
        require(!info->jobType || strcasecmp(info->jobType, "Fax") == 0, LFS_E_UNSUPPORTED);
        const std::pair<const char *, const char *> parameters[] = {
            {"DIALSTRING", info->recipientNumber},
            {"TSI", info->senderNumber},
            {"JOBINFO", info->description},
        };
        // Every text is checked before the first one is sent.
        for (const auto &[name, value] : parameters)
            require(!value || isProtocolSafe(value), LFS_E_UNSAFE_TEXT);
        session.selectJob(jobNumber);
        for (const auto &[name, value] : parameters) {
            if (!value)
                continue;
            // DIALSTRING and JOBINFO are sent as given, even when empty; only TSI gets the lenient
            // handling below.
            if (std::strcmp(name, "TSI") != 0) {
                session.setJobParameter(name, value);
                continue;
            }
            // The station identifier is a wish: an empty one, or a server that does not take one
            // per job, leaves the server's own.
            if (!*value)
                continue;
            try {
                session.setJobParameter(name, value);
            } catch (const LfsFailure &f) {
                // Only codes from LFS_E_REFUSED + 500 to LFS_E_REFUSED + 599 are swallowed; any
                // other failure is rethrown, and DIALSTRING, already sent, stays set.
                if (f.code < LFS_E_REFUSED + 500 || f.code > LFS_E_REFUSED + 599)
                    throw;
            }
        }
    });
}

int32_t LFSSetFaxCover(int32_t handle, int32_t jobNumber, const LfsCover *cover, const char *coverText)
{
    return guarded([&] {
        require(cover != nullptr && coverText != nullptr);
        HylafaxSession &session = sessionFor(handle);
        // With sendCover 0, the call succeeds without selecting the job or sending anything, after
        // the handle has still been checked.
        if (cover->sendCover == 0)
            return;
        const CoverPage page{partyOf(cover->sender), partyOf(cover->recipient), field(cover->subject),
                             field(cover->date)};
        // strnlen looks at most one byte past the limit, so an oversized cover text is detected
        // without scanning all of it.
        const std::string_view text(coverText, strnlen(coverText, LFS_MAX_ATTACHMENT + 1));
        require(text.size() <= LFS_MAX_ATTACHMENT, EFBIG);
        session.selectJob(jobNumber);
        const std::string file = session.uploadDocument(renderCoverPage(page, text));
        session.setJobParameter("COVER", file);
    });
}

int32_t LFSJobAttach(int32_t handle, int32_t jobNumber, int32_t, const char *extension, const char *data,
                     int32_t length, const char *)
{
    return guarded([&] {
        // length is checked to be non-negative before its size_t cast, so a negative value cannot
        // turn into a huge size.
        require(data != nullptr && length >= 0);
        requireTextAttachment(extension);
        HylafaxSession &session = sessionFor(handle);
        require(static_cast<size_t>(length) <= LFS_MAX_ATTACHMENT, EFBIG);
        // The length is the text's: a NUL inside it is part of the text, not its end.
        attachDocument(session, jobNumber, std::string_view(data, static_cast<size_t>(length)));
    });
}

int32_t LFSJobAttachFile(int32_t handle, int32_t jobNumber, int32_t, const char *extension, const char *path,
                         const char *)
{
    return guarded([&] {
        // An empty path is refused as a bad argument before any file is opened.
        require(path != nullptr && *path != 0);
        requireTextAttachment(extension);
        HylafaxSession &session = sessionFor(handle);
        attachDocument(session, jobNumber, readAttachment(path));
    });
}

int32_t LFSControlJob(int32_t handle, int32_t jobNumber, int32_t action)
{
    return guarded([&] {
        require(action == LFS_ACTION_SUBMIT);
        HylafaxSession &session = sessionFor(handle);
        session.selectJob(jobNumber);
        session.submitJob();
    });
}

int32_t LFSGetJobStatus(int32_t handle, int32_t jobNumber, LfsJobStatus *status)
{
    return guarded([&] {
        require(status != nullptr);
        HylafaxSession &session = sessionFor(handle);
        // Zeroed before the query, so every text field is NUL-terminated and a failed query leaves
        // the status all zero.
        std::memset(status, 0, sizeof *status);
        std::string replyText;
        const std::string state = session.jobState(jobNumber, replyText);
        // The texts are copied before the state word is mapped, so an unknown state still reaches
        // the caller in status->state even though the call fails.
        copyText(status->state, state);
        copyText(status->reply, replyText);
        status->status = statusOfState(state);
    });
}

int32_t LFSGetLastError(void)
{
    return t_lastError;
}

} // extern "C"
