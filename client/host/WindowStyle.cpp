// The window style texts of local programs.
#include "WindowStyle.h"

#include "ProgramStart.h"

int WindowStyleFromText(const QString &text)
{
    if (text.size() == 1) {
        const char c = text.at(0).toLatin1();
        if ((c >= '0' && c <= '4') || c == '6')
            return c - '0';
    }
    return services::StyleNormal;
}
