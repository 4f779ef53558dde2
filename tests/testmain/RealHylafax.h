#pragma once
// A real HylaFAX server for tests that must meet the fax server we did not write: Debian's faxq
// (the queuer) and hfaxd (the client-protocol server), run in the foreground from a private
// spool and configuration in a temporary directory, hfaxd on a free 127.0.0.1 port, and a
// throwaway fax user (an entry of the spool's own access list, with a random password).
//
// No modem is needed: the spool has one stand-in modem whose send command ends at once asking
// for a later retry, so that the queuer prepares every submitted job as it would for a real
// call (its converter turns every document into fax pages) and then keeps the job queued,
// asleep until its retry. The converted pages can be read back with job().
//
// Needs root (the daemons switch to the fax user, which owns the spool). Every step is bounded
// and nothing reads a terminal. The password is never written to any output; callers must keep
// it that way. Cleanup is by process id only: stop() (or the destructor) ends the daemons and
// what they started, then removes the spool. Should the test program die first, the next
// start() ends the daemons that a dead test program left and removes their spool.

#include "PeerProcesses.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

namespace testsupport {

class RealHylafax
{
public:
    using Status = peer::PeerStatus;

    // A job as the queue holds it on disk.
    struct Job
    {
        bool found = false;
        int state = 0;                 // the queue's state number: 3 sleeping, 7 done, 8 failed, ...
        QString status;                // the queue's last word on the job (empty when all went well)
        int totalPages = 0;            // pages of the prepared job, cover page included
        QStringList documents;         // what the client uploaded (cover page included)
        QStringList faxFiles;          // the converted documents, paths inside the spool
        QList<int> faxPages;           // pages of each converted document, counted in the file
        QMap<QString, QString> fields; // every single-valued line of the job file
    };

    // The queue's state numbers.
    static constexpr int kStateSuspended = 1, kStatePending = 2, kStateSleeping = 3, kStateBlocked = 4,
                         kStateReady = 5, kStateActive = 6, kStateDone = 7, kStateFailed = 8;

    RealHylafax();
    ~RealHylafax();
    RealHylafax(const RealHylafax &) = delete;
    RealHylafax &operator=(const RealHylafax &) = delete;

    // Builds the spool, adds the user and starts both daemons; false with status() and reason()
    // when it cannot. Whatever was set up before a failure is undone before it returns.
    bool start(int timeoutMs = 20000);

    // Ends the daemons and whatever they started, and removes the spool. Safe to call twice.
    void stop();

    Status status() const;
    // Why the server is not running, in words fit for a skip or failure message.
    QString reason() const;

    quint16 port() const;
    // "127.0.0.1:<port>", the form the fax control takes as its server name.
    QString serverName() const;
    QString user() const;
    QString password() const;
    QString spoolDir() const;
    qint64 queuerPid() const;
    qint64 serverPid() const;

    // The job's file, from the queue or from the finished jobs.
    Job job(qint32 id) const;
    // Waits until the queuer is through with the job's preparation: it sleeps until its retry
    // (every document converted), or it has ended (done or failed). Returns the job as it stands
    // then, or as it stood at the time-out.
    Job waitForPrepared(qint32 id, int timeoutMs = 60000) const;

    // Pages of a TIFF file (its image directories); -1 when it is no TIFF file.
    static int tiffPages(const QString &path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace testsupport
