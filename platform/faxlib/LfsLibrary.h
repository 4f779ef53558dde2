#pragma once
// The loader of the LAN fax client library: the library is found by name at its first use and
// stays loaded for the life of the process.
//
// Where it is looked for, first match wins:
//   1. the path an embedder set with LfsLibrary::setLibraryPath (from its own settings);
//   2. the environment variable VELTRANE_LFSCLNT;
//   3. the directory of the module that holds this loader (the fax control library or the
//      program it is linked into).
// A path may name the library file or the directory holding it; a relative path is refused, so
// the current directory is never searched.

#include <QString>
#include <QtGlobal>

#include <memory>

class QLibrary;

namespace faxlib {

// Why an export could not be reached; number and text are what the caller of the control sees.
struct LoadFailure
{
    qint32 number = 0;
    QString description;
};

// Error numbers of a failed load, as callers of the control know them.
inline constexpr qint32 kErrFileNotFound = 53;
inline constexpr qint32 kErrLoadingLibrary = 48;
inline constexpr qint32 kErrEntryPoint = 453;

inline constexpr const char *kLibraryFileName = "liblfsclnt.so";

// The source of the library's exports. The control asks it for every call; tests install one
// that hands out their own functions.
class LfsEntryPoints
{
public:
    virtual ~LfsEntryPoints() = default;
    // The address of the named export, or nullptr with failure filled in.
    virtual void *resolve(const char *name, LoadFailure &failure) = 0;
};

class LfsLibrary : public LfsEntryPoints
{
public:
    LfsLibrary();
    ~LfsLibrary() override;

    void *resolve(const char *name, LoadFailure &failure) override;

    // Takes effect at the next load; an empty path goes back to the environment and the
    // module directory.
    void setLibraryPath(const QString &path);
    // The file that the next load would open, or an empty string with failure filled in.
    QString libraryFile(LoadFailure &failure) const;
    bool isLoaded() const;

private:
    bool load(LoadFailure &failure);

    QString m_configuredPath;
    std::unique_ptr<QLibrary> m_library;
};

// The process-wide loader.
LfsLibrary &library();
// The current source of exports: the process-wide loader unless a test installed another.
LfsEntryPoints &entryPoints();
// Installs impl (not owned); nullptr puts the loader back.
void setEntryPoints(LfsEntryPoints *impl);

// The directory of the module (shared library or program) that holds this loader.
QString loaderModuleDirectory();

} // namespace faxlib
