// One main for every test program: a QApplication on the offscreen platform (unless the
// environment names another, e.g. xcb under Xvfb for screenshots), then GoogleTest.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests never touch a real program directory.
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("VELTRANE_HOME"))
        qputenv("VELTRANE_HOME", QDir::toNativeSeparators(home.path()).toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
