#pragma once
// The members of the fax control's dispatch interface, in interface order, with the dispatch
// identifiers by which containers call them, their help strings and their design-time page and
// category; and the order in which the persistence hooks visit the properties.

#include <QString>
#include <QVariant>

#include <span>

struct TamrelerMember
{
    const char *name;
    qint32 dispatchId;
    bool isMethod;
    const char *helpString; // nullptr: none
    const char *page;       // property page that edits it, nullptr: none
    const char *category;   // property browser category, nullptr: none
};

// The twenty-one members in interface order.
std::span<const TamrelerMember> TamrelerMembers();
// The member with this name (exact case) or dispatch identifier, or nullptr.
const TamrelerMember *FindTamrelerMember(const QString &name);
const TamrelerMember *FindTamrelerMember(qint32 dispatchId);

struct TamrelerPersisted
{
    const char *name;
    const char *defaultValue;
};

// The nineteen properties in the order of InitProperties, ReadProperties and WriteProperties.
std::span<const TamrelerPersisted> TamrelerPersistedProperties();

// The property pages the control lists, in order.
std::span<const char *const> TamrelerPropertyPages();
