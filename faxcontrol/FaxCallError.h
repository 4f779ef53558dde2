#pragma once
// An error raised to the caller of a fax control method: the method could not run at all (the fax
// library is missing or lacks a call, or a property has no text form). Distinct from a failed fax
// job, which the methods report through their result parameters.

#include <QString>
#include <QtGlobal>

struct FaxCallError
{
    qint32 number = 0;
    QString description;
};

// Error numbers raised for property values, as callers of the control know them.
inline constexpr qint32 kErrTypeMismatch = 13;
inline constexpr qint32 kErrInvalidUseOfNull = 94;
