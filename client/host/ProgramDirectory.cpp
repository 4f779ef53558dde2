// The program directory: where TEMPRPT.TXT, BOOKMARK.TXT and relative session files live.
#include "ProgramDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString ProgramDirectory()
{
    // The environment variable wins whenever it is set, even when its directory is not writable.
    // cleanPath drops any trailing separator.
    const QString home = qEnvironmentVariable("VELTRANE_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable())
        return QDir::cleanPath(exeDir);
    // This is the last choice; mkpath creates the directory and any missing parents.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(data);
    return QDir::cleanPath(data);
}
