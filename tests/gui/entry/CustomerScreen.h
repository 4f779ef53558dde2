#pragma once
// A customer maintenance screen as a host defines it: the layout record (prompts) and the
// field-definition record, in the host's notation (^ attribute mark, ] value mark, \ sub-value mark).
//
// Fields: 2 customer number (key, zero-filled to 6, translation into 9 would be for the name),
// 3 name (attribute 1), 4 and 5 address lines (values 1 and 2 of attribute 2), 6 terms (attribute 3,
// translated through the file TERMS into display field 10), 7 credit limit (attribute 4, numeric,
// two decimals, fixed while a new customer is entered), 8 status (attribute 5, fixed choices), 10 the terms' text (display only).

#include "RecordNotation.h"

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

} // namespace customerscreen
