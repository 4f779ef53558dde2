/*
 * Finds the fax control by its programmatic identifier, ignoring case, and creates a new instance.
 */
#include "TamrelerFactory.h"

#include "Tamreler.h"

QWidget *CreateTamrelControl(const QString &progId, QWidget *parent)
{
    if (progId.compare(QLatin1String(kTamrelerProgId), Qt::CaseInsensitive) != 0)
        return nullptr;
    return new Tamreler(parent);
}
