/*
 * Holds the single shared table of document-window operations; RunDocumentOp runs an operation
 * when set, else logs it unavailable.
 */
#include "DocumentWindows.h"

#include <QLoggingCategory>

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
