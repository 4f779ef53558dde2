#pragma once
// Modal dialogs run their own event loop: the call that opens one returns only once it closed.
// WhenShown schedules the steps a user takes in the dialog; they run inside that loop as soon as a
// dialog of the type is the active modal window. A dialog the steps leave open fails the test and
// is closed, so the test never hangs.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using StepsDone = std::shared_ptr<bool>;

template <class Dialog>
StepsDone WhenShown(std::function<void(Dialog *)> steps, int timeoutMs = 10000)
{
    auto done = std::make_shared<bool>(false);
    auto *timer = new QTimer;
    const QDeadlineTimer deadline(timeoutMs);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, steps, done] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (deadline.hasExpired()) {
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << "no " << Dialog::staticMetaObject.className() << " was shown";
                *done = true;
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        steps(dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << Dialog::staticMetaObject.className() << " is still open after the steps";
            dialog->QDialog::reject();
        }
        *done = true;
    });
    timer->start();
    return done;
}

// Lets events run until the steps have run (or WhenShown gave up).
inline bool Finished(const StepsDone &done, int timeoutMs = 20000)
{
    return QTest::qWaitFor([&] { return *done; }, timeoutMs);
}
