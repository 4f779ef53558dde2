#pragma once
// The container's store of persisted property values, keyed by the exact property names.

#include <QString>
#include <QVariant>

class FaxPropertyBag
{
public:
    virtual ~FaxPropertyBag() = default;
    // The stored value, or defaultValue when the key is absent.
    virtual QVariant ReadProperty(const QString &name, const QVariant &defaultValue) = 0;
    // Stores value; a bag may leave out a value equal to its default.
    virtual void WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue) = 0;
};
