// A modal window that ends with one result, whichever way it closes.
#include "PromptDialog.h"

#include <QKeyEvent>
#include <QPushButton>

void PromptDialog::Confirm()
{
    if (m_finished)
        return;
    m_confirmed = true;
    accept();
}

void PromptDialog::FinishOnce()
{
    if (m_finished)
        return;
    m_finished = true;
    Unload(m_confirmed);
}

void PromptDialog::done(int r)
{
    FinishOnce();
    QDialog::done(r);
}

void PromptDialog::EnterPressesFocusedButton()
{
    for (QPushButton *button : findChildren<QPushButton *>())
        button->installEventFilter(this);
}

bool PromptDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The button sees the key before the dialog, which would press its default button instead.
    if (event->type() == QEvent::KeyPress) {
        auto *button = qobject_cast<QPushButton *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (button && (key == Qt::Key_Return || key == Qt::Key_Enter) && button->window() == this) {
            if (button->isEnabled() && button->isVisible())
                button->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
