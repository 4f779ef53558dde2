#pragma once
// A field view over plain values and a host whose answers a test scripts, for the field engine.

#include "EntryFieldEngine.h"
#include "EntryFieldView.h"
#include "MenuGlobals.h"
#include "RecordNotation.h"
#include "UiServices.h"

#include <QMap>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include <ostream>

// Readable failure output: text with the control characters and marks spelled out.
inline void PrintTo(const QString &s, std::ostream *os)
{
    QString out;
    for (const QChar c : s)
        out += c.unicode() < 32 || c.unicode() >= 127 ? QStringLiteral("{%1}").arg(c.unicode()) : QString(c);
    *os << '"' << out.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << "[";
    for (const QString &s : l) {
        PrintTo(s, os);
        *os << " ";
    }
    *os << "]";
}

namespace entrytest {

struct FakeControl
{
    QString kind = QStringLiteral("T");
    QString text;          // text box text, or the selected item's text
    QStringList items;     // combo items
    bool enabled = true;
};

class FakeView : public EntryFieldView
{
public:
    QMap<int, FakeControl> controls;
    std::vector<int> focusRequests;

    bool HasControl(int field, const QString &kind) const override
    {
        return controls.contains(field) && controls[field].kind == kind;
    }
    QString ControlText(int field, const QString &) const override { return controls.value(field).text; }
    void SetControlText(int field, const QString &text) override { controls[field].text = text; }
    void SelectComboText(int field, const QString &text) override
    {
        FakeControl &c = controls[field];
        c.text = c.items.contains(text) ? text : QString();
    }
    bool IsControlEnabled(int field, const QString &) const override { return controls.value(field).enabled; }
    void SetControlEnabled(int field, const QString &, bool enabled) override { controls[field].enabled = enabled; }
    void RequestFocus(int field, const QString &) override { focusRequests.push_back(field); }
};

// Records every exchange; case logic answers through caseLogic (which sees gCaseLabel, gCaseValue
// and may change them and the records), reads from files (file -> key -> record).
class FakeHost : public EntryHost
{
public:
    struct Exchange { QString field, label, value; };
    std::vector<Exchange> exchanges;
    std::function<CaseReply(const QString &field)> caseLogic;
    QMap<QString, QMap<QString, QString>> files;
    QStringList reads;
    std::vector<QStringList> writes;
    bool writeSucceeds = true;
    // Every request in order: "LOCK key mode", "READ file key", "WRITE key", "DELETE key",
    // "READHELP key program", "SYLIST list", "LOCATE locator".
    QStringList requests;
    bool lockSucceeds = true;
    bool deleteSucceeds = true;
    bool locateSends = true;
    bool pending = false;              // RequestPending()
    std::function<void()> duringWait;  // runs inside each lock, read, write and delete, as a user's
                                       // clicks would while the request waits (pending is true)

    CaseReply SendCaseLogic(const QString &field) override
    {
        exchanges.push_back({field, gCaseLabel, gCaseValue});
        requests << QStringLiteral("CASE ") + gCaseLabel;
        return caseLogic ? caseLogic(field) : CaseReply::Answered;
    }
    bool ReadRecord(const QString &file, const QString &key) override
    {
        reads << file + QLatin1Char(' ') + key;
        requests << QStringLiteral("READ ") + file + QLatin1Char(' ') + key;
        waiting();
        gReadFailed = !files.value(file).contains(key);
        gReadResult = gReadFailed ? QString() : files[file][key];
        gReadError = gReadFailed ? QStringLiteral("not on file") : QString();
        return !gReadFailed;
    }
    bool WriteRecord(const QString &file, const QString &key, const QString &record, const QString &lock) override
    {
        writes.push_back({file, key, record, lock});
        requests << QStringLiteral("WRITE ") + key;
        waiting();
        return writeSucceeds;
    }
    bool LockRecord(const QString &, const QString &key, const QString &mode) override
    {
        requests << QStringLiteral("LOCK ") + key + QLatin1Char(' ') + mode;
        waiting();
        return lockSucceeds;
    }
    bool DeleteRecord(const QString &file, const QString &key, const QString &) override
    {
        requests << QStringLiteral("DELETE ") + key;
        waiting();
        if (deleteSucceeds)
            files[file].remove(key);
        return deleteSucceeds;
    }
    bool RequestHelp(const QString &key, const QString &program) override
    {
        requests << QStringLiteral("READHELP ") + key + QLatin1Char(' ') + program;
        return true;
    }
    bool RequestList(const QString &list) override
    {
        requests << QStringLiteral("SYLIST ") + list;
        return true;
    }
    bool Locate(const QString &locator) override
    {
        requests << QStringLiteral("LOCATE ") + locator;
        return locateSends;
    }
    bool RequestPending() const override { return pending; }
    void waiting()
    {
        if (!duringWait || pending)
            return;
        pending = true;
        duringWait();
        pending = false;
    }
    QStringList labels() const
    {
        QStringList l;
        for (const auto &e : exchanges)
            l << e.label;
        return l;
    }
};

// The command buttons and menu items of an entry window as plain flags, and its closings.
class FakeCommands : public EntryCommandView
{
public:
    QMap<Command, bool> enabled{{Command::OK, true},     {Command::Save, false}, {Command::Cancel, false},
                                {Command::Delete, false}, {Command::Exit, true},  {Command::Help, true}};
    int closes = 0;

    void SetCommandEnabled(Command command, bool on) override { enabled[command] = on; }
    bool IsCommandEnabled(Command command) const override { return enabled.value(command); }
    void CloseWindow() override { ++closes; }
    // "OK Exit" or "Save Cancel Delete": the enabled commands of the five, in that order.
    QString usable() const
    {
        QStringList on;
        const std::pair<Command, const char *> names[] = {{Command::OK, "OK"}, {Command::Save, "Save"},
                                                          {Command::Cancel, "Cancel"}, {Command::Delete, "Delete"},
                                                          {Command::Exit, "Exit"}};
        for (auto [c, name] : names)
            if (enabled.value(c))
                on << QString::fromLatin1(name);
        return on.join(QLatin1Char(' '));
    }
};

// A field definition: value 1 = position code, then the values named by number.
inline QString Def(const char *position, const QMap<int, const char *> &values = {})
{
    QStringList v(26);
    v[0] = QString::fromLatin1(position);
    for (auto it = values.begin(); it != values.end(); ++it)
        v[it.key() - 1] = R(it.value());
    while (v.size() > 1 && v.back().isEmpty())
        v.removeLast();
    return v.join(QChar(253));
}

// gFieldDefs from definitions of fields 2, 3, ... with the focus order first.
inline QString Defs(const QString &order, const QMap<int, QString> &defs)
{
    QStringList a(81);
    a[0] = R(order.toLatin1().constData());
    for (auto it = defs.begin(); it != defs.end(); ++it)
        a[it.key() - 1] = it.value();
    while (a.size() > 1 && a.back().isEmpty())
        a.removeLast();
    return a.join(QChar(254));
}

// The field engine on a fake view and host, with scripted message boxes and fresh shared state.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        InitDelimiters();
    }
    void TearDown() override { ResetGlobals(); }

    FakeView view;
    FakeHost host;
    services::ScriptedUi ui;
    services::ScopedUi scoped{&ui};
    EntryFieldEngine engine{view, host};
};

} // namespace entrytest
