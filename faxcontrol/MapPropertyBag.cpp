/*
 * Keeps properties in `values`; reads fall back to the given default when a name is absent.
 */
#include "MapPropertyBag.h"

QVariant MapPropertyBag::ReadProperty(const QString &name, const QVariant &defaultValue)
{
    // Returns the stored value for `name`, or `defaultValue` when none is stored.
    return values.value(name, defaultValue);
}

void MapPropertyBag::WriteProperty(const QString &name, const QVariant &value, const QVariant &)
{
    // The default is ignored, so a value equal to its default is still stored, replacing any
    // earlier value.
    values.insert(name, value);
}
