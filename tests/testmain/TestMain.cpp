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
    const int rc = RUN_ALL_TESTS();
    // Every test that ran was skipped (and none failed): exit 77, which ctest shows as skipped
    // instead of passed (SKIP_RETURN_CODE).
    const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    if (rc == 0 && unit.test_to_run_count() > 0 && unit.skipped_test_count() == unit.test_to_run_count())
        return 77;
    return rc;
}
