#pragma once
// A customer maintenance screen as a host defines it: the layout record (prompts) and the
// field-definition record, in the host's notation (^ attribute mark, ] value mark, \ sub-value mark).
//
// Fields: 2 customer number (key, zero-filled to 6, translation into 9 would be for the name),
// 3 name (attribute 1), 4 and 5 address lines (values 1 and 2 of attribute 2), 6 terms (attribute 3,
// translated through the file TERMS into display field 10), 7 credit limit (attribute 4, numeric,
// two decimals, fixed while a new customer is entered), 8 status (attribute 5, fixed choices), 10 the terms' text (display only).

#include "MenuGlobals.h"
#include "RecordNotation.h"

#include <QMap>

namespace customerscreen {

inline QString Layout()
{
    return R("2\\1]Customer Number:^"
             "2\\3]Name:^"
             "2\\4]Address:^"
             "2\\6]Terms:^"
             "2\\7]Credit Limit:^"
             "2\\8]Status:^"
             "0\\10]===============================================================");
}

inline QString FieldDefs()
{
    return R("2]3]4]5]6]7]8^"
             /* 2 */ "2001061]\\]Customer number]]]CUSTNO]]]]R0^"
             /* 3 */ "2003301]\\1]Customer name^"
             /* 4 */ "2004301]\\2\\1]Street]]Y^"
             /* 5 */ "2005301]\\2\\2]Town]]Y^"
             /* 6 */ "2006081]\\3]Terms code]MCU]Y]TERMS]]]]]]]]]]TERMS]1]10^"
             /* 7 */ "2007122]\\4\\\\\\\\3]Credit limit]MR2]Y^"
             /* 8 */ "2008011]\\5]Status: A active, I inactive, H on hold]]Y]]]]]]]]]]]]]]]]A\\I\\H^"
             /* 9 */ "^"
             /* 10 */ "3006301]\\\\\\\\\\4");
}

// Fresh shared state with the screen opened as the menu opens it: its id, data file, layout and
// field definitions.
inline void Install()
{
    ResetGlobals();
    InitDelimiters();
    gScreenId = QStringLiteral("AR.CUST");
    gDataFile = QStringLiteral("CUSTOMERS");
    gLayoutRecord = Layout();
    gFieldDefs = FieldDefs();
}

// The host's files for it: customer 42 and the terms it names (file -> key -> record).
inline QMap<QString, QMap<QString, QString>> Files()
{
    QMap<QString, QMap<QString, QString>> files;
    files["CUSTOMERS"]["000042"] = R("Acme Tools Ltd^12 Harbour Road]Portsmouth^NET30^250000^A");
    files["TERMS"]["NET30"] = R("Net 30 days");
    return files;
}

} // namespace customerscreen
