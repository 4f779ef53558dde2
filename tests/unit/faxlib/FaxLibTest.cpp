// The loader that finds the fax library by name, and the library's own checks of its arguments
// (those that need no server).
#include <LfsLibrary.h>
#include <lfsclnt.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Restores an environment variable when the test ends.
class EnvGuard
{
public:
    // Records whether the variable was set and its value before the test changes it, so an unset
    // variable and one set to an empty value can each be restored as they were.
    explicit EnvGuard(const char *name) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name)) {}
    ~EnvGuard()
    {
        // A variable that was set, even to an empty value, is put back; one that was absent is
        // removed again instead of keeping whatever the test wrote.
        if (m_had)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_value;
};

// Every program and shared library of the build lands in one directory.
QString binDir()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace

TEST(LfsLibrary, FindsTheLibraryBesideTheLoadingModuleByDefault)
{
    // With the variable unset and no setting given, the expected path is liblfsclnt.so in the test
    // program's own directory.
    EnvGuard env("VELTRANE_LFSCLNT");
    qunsetenv("VELTRANE_LFSCLNT");
    faxlib::LfsLibrary lib;
    faxlib::LoadFailure failure;
    // The failure description is streamed so that a wrong path also shows the loader's reason.
    EXPECT_EQ(lib.libraryFile(failure), QDir(binDir()).filePath("liblfsclnt.so"))
        << failure.description.toStdString();
    EXPECT_FALSE(lib.isLoaded()); // nothing is loaded before the first call
    // Resolving an export is what loads the library, so isLoaded turns true only after this call.
    EXPECT_NE(lib.resolve("LFSLogin", failure), nullptr);
    EXPECT_TRUE(lib.isLoaded());
}

TEST(LfsLibrary, PathsFromTheEnvironmentAndTheSetting)
{
    EnvGuard env("VELTRANE_LFSCLNT");
    const QString bin = binDir();
    // A directory whose library file is not a shared library.
    QTemporaryDir notALibrary;
    {
        QFile f(QDir(notALibrary.path()).filePath("liblfsclnt.so"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an ELF file\n");
    }
    // An empty setting means none is given, and an empty environment means the variable is unset.
    // The row {bin, "relative", 0} loads because the setting is used before the variable. The row
    // {"relative/dir", bin, ...} fails even though the variable alone would work, so a given
    // setting decides on its own.
    const struct {
        QString setting;
        QString environment;
        qint32 error; // 0: loads
    } rows[] = {
        {{}, bin, 0},
        {{}, QDir(bin).filePath("liblfsclnt.so"), 0},
        {{}, "liblfsclnt.so", faxlib::kErrFileNotFound}, // relative: the current directory is never searched
        {{}, "./", faxlib::kErrFileNotFound},
        {{}, QDir(bin).filePath("no-such-lib.so"), faxlib::kErrFileNotFound},
        {bin, "relative", 0},                               // the setting comes first
        {"relative/dir", bin, faxlib::kErrFileNotFound},
        {notALibrary.path(), {}, faxlib::kErrLoadingLibrary},
    };
    for (const auto &row : rows) {
        // Each row builds a new loader, and the variable is set or cleared first so that it sees
        // only this row's value; EnvGuard restores the original at the end.
        if (row.environment.isEmpty())
            qunsetenv("VELTRANE_LFSCLNT");
        else
            qputenv("VELTRANE_LFSCLNT", QFile::encodeName(row.environment));
        faxlib::LfsLibrary lib;
        lib.setLibraryPath(row.setting);
        faxlib::LoadFailure failure;
        // LFSGetLastError serves only as an export that a real library has; the returned pointer
        // is never called.
        void *fn = lib.resolve("LFSGetLastError", failure);
        EXPECT_EQ(fn != nullptr, row.error == 0) << row.setting.toStdString() << " / " << row.environment.toStdString();
        // failure.number stays 0 when loading works, and a failing row must carry both the
        // expected number and a non-empty description.
        EXPECT_EQ(failure.number, row.error) << failure.description.toStdString();
        if (row.error) {
            EXPECT_FALSE(failure.description.isEmpty());
        }
    }
}

TEST(LfsLibrary, AMissingExportIsNamedInTheError)
{
    EnvGuard env("VELTRANE_LFSCLNT");
    qunsetenv("VELTRANE_LFSCLNT");
    faxlib::LfsLibrary lib;
    faxlib::LoadFailure failure;
    // A decorated name the library does not export: loading succeeds and only the lookup fails,
    // with kErrEntryPoint and the name in the message.
    EXPECT_EQ(lib.resolve("_LFSLogin@8", failure), nullptr);
    EXPECT_EQ(failure.number, faxlib::kErrEntryPoint);
    EXPECT_TRUE(failure.description.contains("_LFSLogin@8"));
}

TEST(LfsClient, CallsWithBadArgumentsFailWithAReason)
{
    // Both outputs start at 5 so the final checks can tell that no failing call wrote to them.
    int32_t handle = 5, job = 5;
    LfsJobStatus status{};
    LfsJobInfo info{};
    LfsCover cover{};
    // Every call returns 0 and leaves its reason for LFSGetLastError. Handle 987654 is one no
    // login gave out, yet argument checks come first. A null record gives LFS_E_BAD_ARGUMENT
    // although the handle is also unknown, and job type "Page" gives LFS_E_UNSUPPORTED before the
    // handle is looked at.
    const struct {
        const char *name;
        std::function<int32_t()> call;
        int32_t error;
    } rows[] = {
        {"login without server", [&] { return LFSLogin(nullptr, &handle); }, LFS_E_BAD_ARGUMENT},
        {"login without handle", [&] { return LFSLogin("localhost", nullptr); }, LFS_E_BAD_ARGUMENT},
        {"logout of unknown handle", [&] { return LFSLogout(987654); }, LFS_E_BAD_HANDLE},
        {"job on unknown handle", [&] { return LFSAddJob(987654, "", "Fax", &job); }, LFS_E_BAD_HANDLE},
        {"job of another type", [&] { return LFSAddJob(987654, "", "Page", &job); }, LFS_E_UNSUPPORTED},
        {"job info without record", [&] { return LFSSetJobInfo(987654, 1, nullptr); }, LFS_E_BAD_ARGUMENT},
        {"job info on unknown handle", [&] { return LFSSetJobInfo(987654, 1, &info); }, LFS_E_BAD_HANDLE},
        {"cover without text", [&] { return LFSSetFaxCover(987654, 1, &cover, nullptr); }, LFS_E_BAD_ARGUMENT},
        {"text of negative length", [&] { return LFSJobAttach(987654, 1, 0, "txt", "x", -1, ""); }, LFS_E_BAD_ARGUMENT},
        {"attachment of another type", [&] { return LFSJobAttach(987654, 1, 0, "pdf", "x", 1, ""); }, LFS_E_UNSUPPORTED},
        {"file without path", [&] { return LFSJobAttachFile(987654, 1, 0, "txt", "", ""); }, LFS_E_BAD_ARGUMENT},
        {"unknown action", [&] { return LFSControlJob(987654, 1, 7); }, LFS_E_BAD_ARGUMENT},
        {"status on unknown handle", [&] { return LFSGetJobStatus(987654, 1, &status); }, LFS_E_BAD_HANDLE},
    };
    for (const auto &row : rows) {
        // The last error is read right after each call, before the next row's call runs.
        EXPECT_EQ(row.call(), 0) << row.name;
        EXPECT_EQ(LFSGetLastError(), row.error) << row.name;
    }
    EXPECT_EQ(handle, 5); // failed calls write no results
    EXPECT_EQ(job, 5);
}

TEST(LfsClient, ServerNamesThatNameNoServerAreRefused)
{
    // The names cover empty text, bare backslashes, a missing, zero, too large or non-numeric
    // port, a blank, a line break, an unclosed bracket or text after it, two colons, and a share
    // path; each must be refused as a name.
    const char *names[] = {"", "\\\\", "host:", "host:0", "host:65536", "host:12x", "a b", "ho\r\nst",
                           "[::1", "[::1]x", "h:1:2", "\\\\srv\\share"};
    for (const char *name : names) {
        int32_t handle = 0;
        EXPECT_EQ(LFSLogin(name, &handle), 0) << name;
        EXPECT_EQ(LFSGetLastError(), LFS_E_BAD_SERVER_NAME) << name;
    }
}

TEST(LfsClient, ANetworkFailureLeavesTheSystemErrorNumber)
{
    // A loopback port that nobody listens on.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding to port 0 lets the system choose a free loopback port, and getsockname reads it
    // back. The socket is closed without listening, so connections to that port are refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    const std::string name = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    ::close(fd);

    int32_t handle = 0;
    EXPECT_EQ(LFSLogin(name.c_str(), &handle), 0);
    // A refused connection leaves the system errno itself, not an LFS_E_ code. A name under the
    // reserved .invalid domain never resolves and maps to LFS_E_HOST_NOT_FOUND.
    EXPECT_EQ(LFSGetLastError(), ECONNREFUSED);
    EXPECT_EQ(LFSLogin("no-such-host.invalid", &handle), 0);
    EXPECT_EQ(LFSGetLastError(), LFS_E_HOST_NOT_FOUND);
}
