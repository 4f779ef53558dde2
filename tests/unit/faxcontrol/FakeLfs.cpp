/*
 * Stands in for the fax library's exports. resolve hands out plain functions that record each
 * call's name and arguments in one file-level state, and they succeed unless the call is the one
 * named in failAt. Constructing a FakeLfsEntryPoints resets that state to its defaults and
 * installs the object through faxlib::setEntryPoints; destroying it installs nullptr. Tests set
 * failAt, keptError and missing before the control runs, then read what was recorded through
 * fakeLfs(). Each recorded call also sets the value the LFSGetLastError fake returns, so that
 * value always reflects only the most recent recorded call.
 */
#include "FakeLfs.h"

#include <cstring>
#include <map>

namespace {

// The one state that every fake writes and fakeLfs() exposes. It outlives any FakeLfsEntryPoints,
// which only resets it.
FakeLfsState g_state;

// Shared ending of every recording fake: it returns the fake's result (1 for success, 0 for
// failure) and sets the error that LFSGetLastError will report.
int32_t outcome(const char *name)
{
    // The name is recorded before the failure check, so a failing call still shows in calls.
    g_state.calls.emplace_back(name);
    // An empty failAt matches no call, because every name passed here is non-empty.
    if (g_state.failAt == name) {
        g_state.lastError = g_state.keptError;
        return 0;
    }
    // Any success clears the error. The control must therefore read LFSGetLastError straight after
    // a failing step, because a later successful logout here would leave 0 behind.
    g_state.lastError = 0;
    return 1;
}

// A null pointer is recorded as the text <null>, so a test can tell it apart from an empty string.
std::string str(const char *s)
{
    return s ? std::string(s) : std::string("<null>");
}

extern "C" {
int32_t fakeLogin(const char *server, int32_t *handle)
{
    // The outputs are written before the outcome is decided. A failed login still hands back
    // handle, and a failed AddJob still hands back job, so the control has to go by the return
    // value.
    g_state.server = str(server);
    *handle = g_state.handle;
    return outcome("LFSLogin");
}
int32_t fakeLogout(int32_t)
{
    return outcome("LFSLogout");
}
int32_t fakeAddJob(int32_t, const char *owner, const char *type, int32_t *job)
{
    g_state.owner = str(owner);
    g_state.jobType = str(type);
    *job = g_state.job;
    return outcome("LFSAddJob");
}
int32_t fakeSetJobInfo(int32_t, int32_t, const LfsJobInfo *info)
{
    // Kept in the order delivery, sender, type, recipient, description, which is the order the
    // tests compare against.
    g_state.jobInfo = {str(info->delivery), str(info->senderNumber), str(info->jobType), str(info->recipientNumber),
                       str(info->description)};
    // The five text pointers are blanked in a copy, and the copy is compared byte for byte with an
    // all-zero record. The result shows whether the caller zeroed every other field.
    LfsJobInfo rest = *info;
    rest.delivery = rest.senderNumber = rest.jobType = rest.recipientNumber = rest.description = nullptr;
    LfsJobInfo zero;
    std::memset(&zero, 0, sizeof zero);
    g_state.jobInfoOtherFieldsZero = std::memcmp(&rest, &zero, sizeof zero) == 0;
    return outcome("LFSSetJobInfo");
}
int32_t fakeSetFaxCover(int32_t, int32_t, const LfsCover *cover, const char *text)
{
    // The whole record is copied by value, so tests can inspect the blank padding and the reserved
    // fields after the call.
    g_state.cover = *cover;
    g_state.coverText = str(text);
    return outcome("LFSSetFaxCover");
}
int32_t fakeJobAttach(int32_t, int32_t, int32_t reserved, const char *ext, const char *data, int32_t length,
                      const char *description)
{
    // Attach and AttachFile store into the same reserved, extension and description fields, so a
    // test reads whichever of the two ran last.
    g_state.reserved = reserved;
    g_state.extension = str(ext);
    // Recorded only up to the first NUL, while length keeps the count the caller passed.
    g_state.data = str(data);
    g_state.length = length;
    g_state.description = str(description);
    return outcome("LFSJobAttach");
}
int32_t fakeJobAttachFile(int32_t, int32_t, int32_t reserved, const char *ext, const char *path,
                          const char *description)
{
    g_state.reserved = reserved;
    g_state.extension = str(ext);
    g_state.path = str(path);
    g_state.description = str(description);
    return outcome("LFSJobAttachFile");
}
int32_t fakeControlJob(int32_t, int32_t, int32_t action)
{
    g_state.action = action;
    return outcome("LFSControlJob");
}
int32_t fakeGetJobStatus(int32_t, int32_t job, LfsJobStatus *status)
{
    g_state.statusJob = job;
    status->status = g_state.status;
    // Twelve bytes: the state text, a NUL, then bytes that a reader cutting at the NUL must drop.
    std::memcpy(status->state, "PENDING\0junk", 12);
    std::memset(status->reply, 'r', sizeof status->reply); // no NUL: taken whole
    return outcome("LFSGetJobStatus");
}
int32_t fakeLastError(void)
{
    // This fake does not go through outcome. It never appears in calls and leaves lastError as it
    // was.
    return g_state.lastError;
}
}

} // namespace

FakeLfsState &fakeLfs()
{
    return g_state;
}

// Resets every recorded value and every setting before installing itself, so each test starts from
// the header defaults: handle 77, job 4321, status 11, keptError 1234.
FakeLfsEntryPoints::FakeLfsEntryPoints()
{
    g_state = FakeLfsState{};
    faxlib::setEntryPoints(this);
}

FakeLfsEntryPoints::~FakeLfsEntryPoints()
{
    // Uninstalls the fake, so no entry points stay installed after the test.
    faxlib::setEntryPoints(nullptr);
}

void *FakeLfsEntryPoints::resolve(const char *name, faxlib::LoadFailure &failure)
{
    // Built on first use and shared by every instance. It maps each export name to its fake.
    static const std::map<std::string, void *> table = {
        {"LFSLogin", reinterpret_cast<void *>(&fakeLogin)},
        {"LFSLogout", reinterpret_cast<void *>(&fakeLogout)},
        {"LFSAddJob", reinterpret_cast<void *>(&fakeAddJob)},
        {"LFSSetJobInfo", reinterpret_cast<void *>(&fakeSetJobInfo)},
        {"LFSSetFaxCover", reinterpret_cast<void *>(&fakeSetFaxCover)},
        {"LFSJobAttach", reinterpret_cast<void *>(&fakeJobAttach)},
        {"LFSJobAttachFile", reinterpret_cast<void *>(&fakeJobAttachFile)},
        {"LFSControlJob", reinterpret_cast<void *>(&fakeControlJob)},
        {"LFSGetJobStatus", reinterpret_cast<void *>(&fakeGetJobStatus)},
        {"LFSGetLastError", reinterpret_cast<void *>(&fakeLastError)},
    };
    const auto it = table.find(name);
    // An export listed in missing fails exactly like an unknown name. failure is filled in and
    // nullptr is returned, so tests can cut any single step out of a call sequence.
    if (it == table.end() || g_state.missing.count(name)) {
        failure = {faxlib::kErrEntryPoint, QStringLiteral("Can't find DLL entry point %1").arg(name)};
        return nullptr;
    }
    return it->second;
}
