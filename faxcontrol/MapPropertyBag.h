#pragma once
// A property bag held in memory: every value is stored as given, defaults included.

#include "FaxPropertyBag.h"

#include <QMap>

class MapPropertyBag : public FaxPropertyBag
{
public:
    QVariant ReadProperty(const QString &name, const QVariant &defaultValue) override;
    void WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue) override;

    QMap<QString, QVariant> values;
};
