#pragma once
// Knowing whether another instance of the client runs beside this one (the single-session rule).

#include <QString>
#include <memory>
#include <optional>

class QLockFile;

class InstanceCheck
{
public:
    virtual ~InstanceCheck() = default;
    // Whether another instance was running when this one registered. Asked once at start-up.
    virtual bool otherInstanceRunning() = 0;
};

// Each instance holds a lock file of its own in a shared directory; a lock whose process has died
// is stale and removed. The first question registers this process and gives the answer for the
// rest of the run.
class InstanceRegistry : public InstanceCheck
{
public:
    explicit InstanceRegistry(const QString &dir);
    ~InstanceRegistry() override;
    bool otherInstanceRunning() override;

    // The per-user runtime directory of the client's instance locks.
    static QString defaultDirectory();

private:
    QString m_dir;
    std::unique_ptr<QLockFile> m_own;
    std::optional<bool> m_answer;
};

// The check that start-up asks; the registry in the default directory unless one is installed
// (not owned; nullptr puts the default back).
InstanceCheck &instanceCheck();
void setInstanceCheck(InstanceCheck *check);
