// The entry field engine's host: record reads, locks and the locator through the host channel.
#include "EntryFieldView.h"

#include "HostChannel.h"
#include "HostRequests.h"
#include "UiServices.h"
#include "frmLocate.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>

namespace {

// Failures that no message box has explained: the reply path shows the host's error replies and
// a refused request shows why, but a missing or lost connection ends the wait silently.
QString unshownFailure()
{
    const QString &why = RequestFailure();
    if (why.startsWith(QLatin1String("The host refused")) ||
        why.contains(QLatin1String("The request was not sent")))
        return {};
    return why;
}

void sayWhyWhenUnshown(const QString &what)
{
    const QString why = unshownFailure();
    if (!why.isEmpty())
        services::MsgBox(what + QLatin1Char(' ') + why);
}

// The busy pointer of a list request that is still waiting for its list.
bool s_listPointer = false;
QPointer<HostChannel> s_watchedChannel;

void giveListPointerBack()
{
    if (!s_listPointer)
        return;
    s_listPointer = false;
    if (const QCursor *c = QGuiApplication::overrideCursor(); c && c->shape() == Qt::WaitCursor)
        QApplication::restoreOverrideCursor();
}

// The host answers a list or locator request with a pick list, whose window restores the pointer.
// A connection lost before the list came never brings it: the pointer is given back then.
bool waitingForList(bool sent)
{
    if (!sent)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    s_listPointer = true;
    HostChannel *channel = HostChannel::Active();
    if (channel && s_watchedChannel != channel) {
        s_watchedChannel = channel;
        QObject::connect(channel, &HostChannel::connectionLost, qApp, &giveListPointerBack);
        QObject::connect(channel, &QObject::destroyed, qApp, &giveListPointerBack);
    }
    return true;
}

} // namespace

EntryHost::CaseReply ChannelEntryHost::SendCaseLogic(const QString &fieldNumber)
{
    if (::SendCaseLogic(fieldNumber))
        return CaseReply::Answered;
    return RequestFailure().startsWith(QLatin1String("need to handle input")) ? CaseReply::TooLong
                                                                              : CaseReply::Failed;
}

QString ChannelEntryHost::UnshownFailure() const
{
    // The length message has been shown by the request it refused.
    if (RequestFailure().startsWith(QLatin1String("need to handle input")))
        return {};
    return unshownFailure();
}

bool ChannelEntryHost::ReadRecord(const QString &file, const QString &key)
{
    if (::ReadRecord(file, key))
        return true;
    // The host's "not on file" is the caller's to handle; a lost connection is said here.
    if (!::ReadAnswered())
        sayWhyWhenUnshown(QStringLiteral("The record was not read."));
    return false;
}

bool ChannelEntryHost::ReadAnswered() const
{
    return ::ReadAnswered();
}

bool ChannelEntryHost::WriteRecord(const QString &file, const QString &key, const QString &record,
                                   const QString &lockFile)
{
    if (::WriteRecord(file, key, record, lockFile))
        return true;
    sayWhyWhenUnshown(QStringLiteral("The record was not saved."));
    return false;
}

bool ChannelEntryHost::LockRecord(const QString &file, const QString &key, const QString &mode)
{
    if (::LockRecord(file, key, mode))
        return true;
    if (mode == QLatin1String("L"))
        sayWhyWhenUnshown(QStringLiteral("The record was not opened."));
    return false;
}

bool ChannelEntryHost::DeleteRecord(const QString &file, const QString &key, const QString &lockFile)
{
    if (::DeleteRecord(file, key, lockFile))
        return true;
    sayWhyWhenUnshown(QStringLiteral("The record was not deleted."));
    return false;
}

bool ChannelEntryHost::RequestHelp(const QString &key, const QString &program)
{
    return ::RequestHelp(key, program);
}

bool ChannelEntryHost::RequestList(const QString &listName)
{
    return waitingForList(::RequestList(listName));
}

bool ChannelEntryHost::Locate(const QString &locator)
{
    return waitingForList(frmLocate::Locate(locator));
}

bool ChannelEntryHost::RequestPending() const
{
    return ::RequestPending();
}
