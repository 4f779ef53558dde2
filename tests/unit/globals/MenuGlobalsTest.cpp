/*
 * Checks that InitDelimiters fills the host's mark characters, line ending and header mark, and
 * that ResetGlobals clears the session values, each first given a non-default value.
 */
#include "MenuGlobals.h"

#include <gtest/gtest.h>

TEST(MenuGlobals, DelimitersAreTheHostMarks)
{
    ResetGlobals();
    InitDelimiters();
    EXPECT_EQ(gAM, QString(QChar(254)));
    EXPECT_EQ(gVM, QString(QChar(253)));
    EXPECT_EQ(gSVM, QString(QChar(252)));
    EXPECT_EQ(gFS, QString(QChar(250)));
    EXPECT_EQ(gCRLF, QStringLiteral("\r\n"));
    EXPECT_EQ(gHeaderMark, QString(QChar(182)) + QStringLiteral("  "));
}

TEST(MenuGlobals, ResetClearsSessionState)
{
    gRequestState = QStringLiteral("ReadRecord");
    gFKey[3] = QStringLiteral("LIST^[13]");
    gReadFailed = true;
    gRows = 32;
    ResetGlobals();
    EXPECT_TRUE(gRequestState.isEmpty());
    EXPECT_TRUE(gFKey[3].isEmpty());
    EXPECT_FALSE(gReadFailed);
    EXPECT_EQ(gRows, 0);
}
