#pragma once
// The record commands and the field cycle of an entry screen on a fake view, command view and host.

#include "DynamicArray.h"
#include "EntryFakes.h"
#include "EntryFieldCycle.h"
#include "EntryRecordCommands.h"

namespace entrytest {

// A customer screen: 2 customer number (key), 4 name (attribute 1), 5 balance (attribute 2,
// numeric, the open-balance field), 6 a display field. The file CUSTOMERS holds customer 100.
class Commands : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        gScreenId = QStringLiteral("AR.CUST");
        gDataFile = QStringLiteral("CUSTOMERS");
        gFieldDefs = Defs("2]4]5", {{2, Def("2001061", {{6, "CUSTNO"}})},
                                    {4, Def("2003301", {{2, "\\1"}, {5, "Y"}, {6, "NAME"}})},
                                    {5, Def("2004102", {{2, "\\2\\\\\\\\\\Y"}, {4, "MR2"}, {5, "Y"}})},
                                    {6, Def("3004201", {{2, "\\\\\\\\\\4"}})}});
        setLists({{2, "T", "K"}, {4, "T", ""}, {5, "T", ""}, {6, "T", "D"}});
        host.files["CUSTOMERS"]["100"] = R("ACME^1250");
        host.files["CUSTOMERS"]["200"] = R("PAID UP^0");
    }

    // A fresh screen for the next row of a table.
    void fresh()
    {
        host = FakeHost();
        ui = services::ScriptedUi();
        view = FakeView();
        fakeCommands = FakeCommands();
        SetUp();
    }

    void setLists(std::initializer_list<std::tuple<int, const char *, const char *>> fields)
    {
        QStringList n, k, r;
        view.controls.clear();
        for (auto [field, kind, role] : fields) {
            n << QString::number(field);
            k << QString::fromLatin1(kind);
            r << QString::fromLatin1(role);
            view.controls[field].kind = QString::fromLatin1(kind);
            view.controls[field].enabled = QString::fromLatin1(role) == QLatin1String("K");
        }
        gFieldNumbers = n.join(gVM);
        gFieldKinds = k.join(gVM);
        gFieldRoles = r.join(gVM);
        gFieldCount = int(n.size());
        gFirstKeyField = std::get<0>(*fields.begin());
    }

    // The user typed key into the first key field, which has been entered.
    void typeKey(const char *key)
    {
        gCurrentField = gFirstKeyField;
        gFieldValue.clear();
        view.controls[gFirstKeyField].text = QString::fromLatin1(key);
    }

    // Customer 100 open, everything recorded so far forgotten.
    void openCustomer()
    {
        typeKey("100");
        cmds.OK();
        ASSERT_EQ(fakeCommands.usable(), "Save Cancel Delete");
        forget();
    }

    void forget()
    {
        host.requests.clear();
        host.exchanges.clear();
        view.focusRequests.clear();
        ui.boxes.clear();
    }

    bool enabled(int field) const { return view.controls.value(field).enabled; }

    FakeCommands fakeCommands;
    EntryRecordCommands cmds{view, fakeCommands, host, engine};
    EntryFieldCycle cycle{view, host, engine, cmds};
};

} // namespace entrytest
