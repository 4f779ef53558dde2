// The seam through which the terminal and main windows open the windows above them.
#include "DocumentWindows.h"

#include <QLoggingCategory>
#include <QMenu>

Q_LOGGING_CATEGORY(lcDocuments, "veltrane.session.documents")

DocumentWindowOps &documentWindows()
{
    static DocumentWindowOps ops;
    return ops;
}

void RunDocumentOp(const std::function<void()> &op, const char *what)
{
    if (op)
        op();
    else
        qCInfo(lcDocuments) << what << "is not available";
}

DocumentMenuBar::~DocumentMenuBar() { qDeleteAll(m_menus); }

QMenu *DocumentMenuBar::NewBarMenu(const QString &title, const QString &objectName)
{
    auto *menu = new QMenu(title);
    menu->setObjectName(objectName);
    m_menus << menu;
    return menu;
}
