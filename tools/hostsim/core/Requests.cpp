/*
 * Turns a host request, a list of fields whose first is the request word, into a HostReply for the
 * client. handle dispatches on the word; each handler checks its fields, reads or changes the
 * shared Store and replies with data, "OK", or an error word followed by a message. WRITE and
 * DELETE pass through refuseChange, so a record locked by another session is not changed; LOCK
 * takes and releases those locks. CASELOGIC is answered by CaseRules, and READHELP, SYLIST and
 * SYLOCATR mark their replies with awaitsLine.
 */
#include "Requests.h"

#include "MultiValue.h"

namespace hostsim {

namespace {

// Error words that go in the first reply field, ahead of the message text.
const QString ErrorMsg = QStringLiteral("~ERRORMSG~");
const QString WriteError = QStringLiteral("~WRITERROR~");
const QString DeleteError = QStringLiteral("~DELETERROR~");
const QString OpenError = QStringLiteral("~OPENERROR~");
const QString Ok = QStringLiteral("OK");

// Files that the host keeps its help texts and pick lists in.
const QString HelpFile = QStringLiteral("HELP");
const QString ListFile = QStringLiteral("LISTS");
const QString LocatorFile = QStringLiteral("LOCATOR");
const QString MenuFile = QStringLiteral("MENUS");
const QString DefaultGeometry = QStringLiteral("1000,1000,6000,4000");

// A plain reply: the given fields with awaitsLine false.
HostReply reply(std::initializer_list<QString> fields) { return HostReply{QStringList(fields), false}; }

// An absent field reads as empty, so handlers can take fields before they check the count.
QString arg(const QStringList &f, int i) { return i < f.size() ? f[i] : QString(); }

QString noFile(const QString &file) { return QStringLiteral("File %1 does not exist").arg(file); }
QString notOnFile(const QString &file, const QString &key)
{
    return QStringLiteral("Record %1 is not on file %2").arg(key, file);
}
QString lockedBy(const QString &file, const QString &key, const QString &user)
{
    return QStringLiteral("Record %1 in %2 is locked by %3").arg(key, file, user);
}

} // namespace

HostReply RequestHandler::handle(const QStringList &request, int session, const QString &user)
{
    // An empty request or an unknown word gets ErrorMsg with "Unknown request".
    const QString word = arg(request, 0);
    if (word == QLatin1String("READ"))
        return read(request);
    if (word == QLatin1String("WRITE"))
        return write(request, session);
    if (word == QLatin1String("DELETE"))
        return remove(request, session);
    if (word == QLatin1String("LOCK"))
        return lock(request, session, user);
    if (word == QLatin1String("OPENALLFILES"))
        return openAllFiles(request);
    if (word == QLatin1String("SYBPARM"))
        return sybParm(request);
    if (word == QLatin1String("CASELOGIC"))
        return caseLogic(request);
    if (word == QLatin1String("WRITEHELP"))
        return writeHelp(request);
    if (word == QLatin1String("READHELP"))
        return readHelp(request);
    if (word == QLatin1String("SYLIST"))
        return list(request);
    if (word == QLatin1String("SYLOCATR"))
        return locator(request);
    return reply({ErrorMsg, QStringLiteral("Unknown request %1").arg(word)});
}

HostReply RequestHandler::read(const QStringList &f)
{
    const QString file = arg(f, 1), key = arg(f, 2);
    if (f.size() < 3 || file.isEmpty() || key.isEmpty())
        return reply({ErrorMsg, QStringLiteral("READ needs a file name and an item key")});
    const auto record = m_store.read(file, key);
    // MENUS is tested before the file check, so a missing menu item reports "not a menu" even when
    // MENUS itself is absent; after that a missing file is reported before a missing record.
    if (file == MenuFile && !record) // the option runs as a program in the terminal
        return reply({ErrorMsg, QStringLiteral("%1 is not a menu").arg(key)});
    if (!m_store.hasFile(file))
        return reply({ErrorMsg, noFile(file)});
    if (!record)
        return reply({ErrorMsg, notOnFile(file, key)});
    return reply({*record});
}

// Refuses with the caller's error word when the file is missing or another session holds the key's
// lock; nullopt lets the change go ahead.
std::optional<HostReply> RequestHandler::refuseChange(const QString &errorWord, const QString &file,
                                                      const QString &key, int session) const
{
    if (!m_store.hasFile(file))
        return reply({errorWord, noFile(file)});
    if (const auto holder = m_store.lockedByOther(file, key, session))
        return reply({errorWord, lockedBy(file, key, *holder)});
    return std::nullopt;
}

HostReply RequestHandler::write(const QStringList &f, int session)
{
    const QString file = arg(f, 1), key = arg(f, 2);
    if (f.size() < 4 || file.isEmpty() || key.isEmpty())
        return reply({WriteError, QStringLiteral("WRITE needs a file name, an item key and a record")});
    if (const auto refused = refuseChange(WriteError, file, key, session))
        return *refused;
    // Field 3 is stored as the whole record, exactly as sent.
    m_store.write(file, key, f[3]);
    return reply({Ok});
}

HostReply RequestHandler::remove(const QStringList &f, int session)
{
    const QString file = arg(f, 1), key = arg(f, 2);
    if (f.size() < 3 || file.isEmpty() || key.isEmpty())
        return reply({DeleteError, QStringLiteral("DELETE needs a file name and an item key")});
    if (const auto refused = refuseChange(DeleteError, file, key, session))
        return *refused;
    // Remove reports false when the key is absent, which is answered as not on file.
    if (!m_store.remove(file, key))
        return reply({DeleteError, notOnFile(file, key)});
    return reply({Ok});
}

HostReply RequestHandler::lock(const QStringList &f, int session, const QString &user)
{
    // Field 1, the screen in the message, is not read; fields 2 to 4 are file, key and mode.
    const QString file = arg(f, 2), key = arg(f, 3), mode = arg(f, 4);
    if (f.size() < 5 || file.isEmpty() || key.isEmpty())
        return reply({ErrorMsg, QStringLiteral("LOCK needs a screen, a file name, an item key and a mode")});
    if (mode != QLatin1String("L") && mode != QLatin1String("U"))
        return reply({ErrorMsg, QStringLiteral("LOCK mode %1 is neither L nor U").arg(mode)});
    if (!m_store.hasFile(file))
        return reply({ErrorMsg, noFile(file)});
    QString holder;
    // Unlocking can also be refused, and holder then names who keeps the lock.
    const bool done = mode == QLatin1String("L") ? m_store.lock(file, key, session, user, &holder)
                                                 : m_store.unlock(file, key, session, &holder);
    if (!done)
        return reply({ErrorMsg, lockedBy(file, key, holder)});
    return reply({Ok});
}

HostReply RequestHandler::openAllFiles(const QStringList &f)
{
    const QString dataFile = arg(f, 1);
    if (f.size() < 2 || dataFile.isEmpty())
        return reply({OpenError, QStringLiteral("OPENALLFILES needs a data file")});
    QStringList files{dataFile};
    // The file list is attribute 1 of the screen's "!" item: names separated by marks.
    QString list = arg(f, 3);
    // All three marks become value marks, so one split reads a list in any of them: "A" AM "B" SVM
    // " C " gives A, B and C, and blank names are dropped.
    list.replace(mv::AM, mv::VM).replace(mv::SVM, mv::VM);
    for (const QString &name : list.split(mv::VM)) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            files << trimmed;
    }
    // The data file is tested first, and the first missing file ends the check.
    for (const QString &file : files)
        if (!m_store.hasFile(file))
            return reply({OpenError, noFile(file)});
    return reply({Ok});
}

HostReply RequestHandler::sybParm(const QStringList &f)
{
    if (f.size() < 2)
        return reply({ErrorMsg, QStringLiteral("SYBPARM needs a field-definition record")});
    // The host hands the definitions back as they are: the simulator compiles nothing.
    return reply({f[1]});
}

HostReply RequestHandler::caseLogic(const QStringList &f)
{
    // Fields 1 to 7 fill screenId, field, program, label, screenRecord, originalRecord and value,
    // in that order.
    CaseRequest r{arg(f, 1), arg(f, 2), arg(f, 3), arg(f, 4), arg(f, 5), arg(f, 6), arg(f, 7)};
    bool numeric = false;
    // The field must be an integer for the request to run.
    r.field.toInt(&numeric);
    const QString cl = QStringLiteral("~CASELOGIC~");
    // The client waits for "~CASELOGIC~" alone, so a request that cannot be run is refused
    // with that message and the result "Error" rather than with an error message.
    if (f.size() < 8 || !numeric)
        return reply({cl, r.label, r.screenRecord, r.originalRecord, QStringLiteral("Error")});
    const CaseAnswer a = m_rules.answer(r);
    return reply({cl, a.label, a.screenRecord, a.originalRecord, a.value});
}

HostReply RequestHandler::writeHelp(const QStringList &f)
{
    // The client shows a reply other than "OK" as the help store's error text.
    const QString key = arg(f, 1);
    if (f.size() < 3 || key.isEmpty())
        return reply({QStringLiteral("WRITEHELP needs a help key and a text")});
    // The line width in field 3 is only checked for being a number, and only when it is sent.
    bool ok = true;
    if (f.size() > 3)
        arg(f, 3).toInt(&ok);
    if (!ok)
        return reply({QStringLiteral("Line width %1 is not a number").arg(arg(f, 3))});
    // The separator is the first character of field 4, or a sub-value mark when field 4 is empty.
    const QString sep = arg(f, 4).isEmpty() ? QString(mv::SVM) : arg(f, 4).left(1);
    if (!m_store.hasFile(HelpFile))
        m_store.createFile(HelpFile);
    // A new help item starts from the key as attribute 1; the text goes to attribute 11, so "a|b"
    // with separator "|" is stored as "a" VM "b".
    QStringList attrs = m_store.read(HelpFile, key).value_or(key).split(mv::AM);
    while (attrs.size() < 11)
        attrs << QString();
    attrs[10] = f[2].split(sep).join(mv::VM);
    m_store.write(HelpFile, key, attrs.join(mv::AM));
    return reply({Ok});
}

HostReply RequestHandler::readHelp(const QStringList &f)
{
    const QString key = arg(f, 1);
    if (f.size() < 2 || key.isEmpty())
        return reply({ErrorMsg, QStringLiteral("READHELP needs a help key")});
    // Missing help is no error: the reply carries "~FIELDHELP~", the key, field 2 and a "No help"
    // text.
    const QString record =
        m_store.read(HelpFile, key).value_or(QStringLiteral("No help for %1").arg(key));
    return HostReply{{QStringLiteral("~FIELDHELP~"), key, arg(f, 2), record}, true};
}

HostReply RequestHandler::list(const QStringList &f)
{
    const QString name = arg(f, 1);
    if (f.size() < 2 || name.isEmpty())
        return reply({ErrorMsg, QStringLiteral("SYLIST needs a list name")});
    const auto item = m_store.read(ListFile, name);
    if (!item)
        return reply({ErrorMsg, QStringLiteral("List %1 does not exist").arg(name)});
    // LISTS item: 1 caption, 2 geometry, 3 lines (values), 4 "F" for whole-line answers.
    const QString geometry = mv::field(*item, mv::AM, 2);
    HostReply r;
    // Example: item "Colours" AM "" AM "Red" VM "Blue" AM "F" gives "~LISTBOXF~", Colours,
    // DefaultGeometry, Red, Blue, each value a field of its own.
    r.fields << (mv::field(*item, mv::AM, 4) == QLatin1String("F") ? QStringLiteral("~LISTBOXF~")
                                                                    : QStringLiteral("~LISTBOX~"))
             << mv::field(*item, mv::AM, 1) << (geometry.isEmpty() ? DefaultGeometry : geometry)
             << mv::field(*item, mv::AM, 3).split(mv::VM);
    r.awaitsLine = true;
    return r;
}

HostReply RequestHandler::locator(const QStringList &f)
{
    const QString name = arg(f, 1), word = arg(f, 2), limiter = arg(f, 3);
    if (f.size() < 3 || name.isEmpty() || word.isEmpty())
        return reply({ErrorMsg, QStringLiteral("SYLOCATR needs a locator name and a word")});
    const auto item = m_store.read(LocatorFile, name);
    if (!item)
        return reply({ErrorMsg, QStringLiteral("Locator file %1 is invalid!").arg(name)});
    // Attribute 2 of the LOCATOR item names the index file; the index item keyed by the word holds
    // the matching keys as values of attribute 1.
    const QString indexFile = mv::field(*item, mv::AM, 2);
    const auto index = m_store.read(indexFile, word);
    if (!index)
        return reply({ErrorMsg, QStringLiteral("No records found")});
    QStringList keys;
    // A limiter keeps only keys that contain it: keys A1 and B2 with limiter "1" leave A1.
    for (const QString &k : mv::field(*index, mv::AM, 1).split(mv::VM))
        if (limiter.isEmpty() || k.contains(limiter))
            keys << k;
    if (keys.isEmpty())
        return reply({ErrorMsg, QStringLiteral("No records found")});
    const QString geometry = mv::field(*item, mv::AM, 3);
    HostReply r;
    r.fields << QStringLiteral("~LISTBOX~") << QStringLiteral("Locator %1").arg(name)
             << (geometry.isEmpty() ? DefaultGeometry : geometry) << keys;
    r.awaitsLine = true;
    return r;
}

} // namespace hostsim
