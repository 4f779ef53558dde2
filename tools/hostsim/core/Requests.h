#pragma once
// Answers the client's framed requests the way the host application does, from the shared
// store. Pure: the session hands in the request's fields and writes the reply it gets back.

#include "CaseRules.h"
#include "Store.h"

#include <QStringList>

#include <optional>

namespace hostsim {

struct HostReply {
    // The reply's fields; the session frames them (field 1 is a status word, a host command or
    // a record taken whole).
    QStringList fields;
    // The reply is a host prompt (list, help text) that the client answers with one plain line.
    bool awaitsLine = false;
};

class RequestHandler
{
public:
    RequestHandler(Store &store, const CaseRules &rules) : m_store(store), m_rules(rules) {}

    // request: the framed request split at the field separator; field 0 is the request word.
    // Never fails: a malformed request gets the error reply that its word calls for.
    HostReply handle(const QStringList &request, int session, const QString &user);

private:
    // The error reply for a write or delete of a missing file or of a record that another
    // session holds locked; nullopt when the change may go ahead.
    std::optional<HostReply> refuseChange(const QString &errorWord, const QString &file,
                                          const QString &key, int session) const;
    HostReply read(const QStringList &f);
    HostReply write(const QStringList &f, int session);
    HostReply remove(const QStringList &f, int session);
    HostReply lock(const QStringList &f, int session, const QString &user);
    HostReply openAllFiles(const QStringList &f);
    HostReply sybParm(const QStringList &f);
    HostReply caseLogic(const QStringList &f);
    HostReply writeHelp(const QStringList &f);
    HostReply readHelp(const QStringList &f);
    HostReply list(const QStringList &f);
    HostReply locator(const QStringList &f);

    Store &m_store;
    const CaseRules &m_rules;
};

} // namespace hostsim
