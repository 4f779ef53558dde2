// The desktop harness itself: input given through the X server reaches the widgets a user would
// reach, through the window manager's focus.
#include "RealDesktop.h"

#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(RealDesktop, ClicksKeysAndMenusArriveThroughTheServer)
{
    REQUIRE_REAL_DESKTOP();
    QMainWindow window;
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    auto *edit = new QLineEdit;
    auto *button = new QPushButton(QStringLiteral("Press"));
    layout->addWidget(edit);
    layout->addWidget(button);
    window.setCentralWidget(central);
    int presses = 0, chosen = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++presses; });
    QMenu *menu = window.menuBar()->addMenu(QStringLiteral("&Options"));
    QObject::connect(menu->addAction(QStringLiteral("&Go")), &QAction::triggered, [&] { ++chosen; });
    window.resize(400, 200);
    // The harness must report the window shown and active before any input is sent, because clicks
    // and keys go through the server to whichever window the window manager has focused.
    ASSERT_TRUE(desktop::ShowActive(&window));

    desktop::Click(edit);
    desktop::Type(QStringLiteral("abc"));
    EXPECT_EQ(edit->text(), "abc");
    desktop::Click(button);
    EXPECT_EQ(presses, 1);
    // Alt+O opens the menu through the O mnemonic in "&Options", then g picks "&Go" through its
    // own mnemonic; chosen becomes 1 only if both keys reached the menu.
    desktop::Keys(QStringLiteral("alt+o g"));
    EXPECT_EQ(chosen, 1);
    // Only the existence of a file at the returned path is checked, not what it shows.
    EXPECT_TRUE(QFile::exists(desktop::Screenshot(QStringLiteral("desktop-harness"))));
}
