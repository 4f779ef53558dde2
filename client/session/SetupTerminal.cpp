#include "SetupTerminal.h"

#include "frmTelnet.h"
#include "mdiMain.h"

#include <QMdiArea>

// For now only the sizes; the emulator's settings are applied once the emulator is in place.
void SetupTerminal()
{
    if (!frmTelnet::isLoaded() || !mdiMain::exists())
        return;
    QWidget *frame = frmTelnet::instance().parentWidget();
    if (frame)
        frame->setGeometry(QRect(QPoint(0, 0), mdiMain::instance().mdiArea->viewport()->size()));
}
