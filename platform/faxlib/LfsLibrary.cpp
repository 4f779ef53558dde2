/*
 * Finds and loads the fax client shared library on its first use and hands out the addresses of
 * its exports. libraryFile picks a path from the configured path, then VELTRANE_LFSCLNT, then the
 * directory of the module holding this code, and fileFromPath turns it into an absolute file path.
 * load opens that file once with QLibrary and keeps it in m_library. resolve calls load before
 * each lookup, so the first resolve is what triggers loading. entryPoints returns a test-installed
 * source when one is set, otherwise the process-wide singleton.
 */
#include "LfsLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>

#include <dlfcn.h>

Q_LOGGING_CATEGORY(lcFaxLib, "veltrane.faxlib")

namespace faxlib {

namespace {

// Not owned; while non-null, entryPoints returns it instead of the loader.
LfsEntryPoints *g_installed = nullptr;

// Resolves a path that may name the file or its directory; relative paths are refused.
QString fileFromPath(const QString &path, const QString &origin, LoadFailure &failure)
{
    // Refusing relative paths keeps the current directory out of the search; origin only names, in
    // the message, which setting gave the path.
    if (QDir::isRelativePath(path)) {
        failure = {kErrFileNotFound,
                   QStringLiteral("File not found: %1 (%2 must be an absolute path)").arg(path, origin)};
        return {};
    }
    QFileInfo info(path);
    // A directory stands for the library file inside it, so "/opt/fax" becomes
    // "/opt/fax/liblfsclnt.so".
    if (info.isDir())
        info = QFileInfo(QDir(path).filePath(QString::fromLatin1(kLibraryFileName)));
    // Fails both for a missing path and for a directory that lacks the library file; the message
    // names the full candidate path.
    if (!info.isFile()) {
        failure = {kErrFileNotFound, QStringLiteral("File not found: %1").arg(info.filePath())};
        return {};
    }
    return info.absoluteFilePath();
}

} // namespace

QString loaderModuleDirectory()
{
    Dl_info info{};
    // dladdr on this function's own address reports the file of the module it was linked into,
    // whether that is a shared library or the program.
    if (dladdr(reinterpret_cast<void *>(&loaderModuleDirectory), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

LfsLibrary::LfsLibrary() = default;
LfsLibrary::~LfsLibrary() = default;

void LfsLibrary::setLibraryPath(const QString &path)
{
    m_configuredPath = path;
}

bool LfsLibrary::isLoaded() const
{
    return m_library && m_library->isLoaded();
}

QString LfsLibrary::libraryFile(LoadFailure &failure) const
{
    // The first non-empty source decides: a configured path that does not resolve gives a failure
    // and does not fall back to the environment or the module directory.
    if (!m_configuredPath.isEmpty())
        return fileFromPath(m_configuredPath, QStringLiteral("the configured fax library path"), failure);
    const QString fromEnv = qEnvironmentVariable("VELTRANE_LFSCLNT");
    if (!fromEnv.isEmpty())
        return fileFromPath(fromEnv, QStringLiteral("VELTRANE_LFSCLNT"), failure);
    const QString dir = loaderModuleDirectory();
    if (dir.isEmpty()) {
        failure = {kErrFileNotFound, QStringLiteral("File not found: %1").arg(QString::fromLatin1(kLibraryFileName))};
        return {};
    }
    return fileFromPath(dir, QStringLiteral("the module directory"), failure);
}

bool LfsLibrary::load(LoadFailure &failure)
{
    // Once loaded, the path is not looked at again, so a later setLibraryPath changes nothing for
    // this process.
    if (isLoaded())
        return true;
    const QString file = libraryFile(failure);
    if (file.isEmpty()) {
        qCWarning(lcFaxLib) << "fax library not found:" << failure.description;
        return false;
    }
    // The library stays local until load succeeds, so a failed attempt leaves m_library null and
    // the next resolve tries again.
    auto lib = std::make_unique<QLibrary>(file);
    if (!lib->load()) {
        failure = {kErrLoadingLibrary, QStringLiteral("Error in loading DLL: %1").arg(lib->errorString())};
        qCWarning(lcFaxLib) << "fax library failed to load:" << lib->errorString();
        return false;
    }
    qCInfo(lcFaxLib) << "fax library loaded from" << file;
    m_library = std::move(lib);
    return true;
}

void *LfsLibrary::resolve(const char *name, LoadFailure &failure)
{
    if (!load(failure))
        return nullptr;
    void *fn = reinterpret_cast<void *>(m_library->resolve(name));
    if (!fn)
        failure = {kErrEntryPoint, QStringLiteral("Can't find DLL entry point %1 in %2")
                                       .arg(QString::fromLatin1(name), m_library->fileName())};
    return fn;
}

LfsLibrary &library()
{
    // Function-local static: constructed at the first call and kept for the life of the process.
    static LfsLibrary instance;
    return instance;
}

LfsEntryPoints &entryPoints()
{
    return g_installed ? *g_installed : library();
}

void setEntryPoints(LfsEntryPoints *impl)
{
    g_installed = impl;
}

} // namespace faxlib
