#pragma once
// A modal window that ends with one result, whichever way it closes: OK (Confirm), Cancel,
// Escape, the close box, or its destruction by its owner. Unload runs exactly once, on the first of
// these; derived windows call FinishOnce() from their destructor, because a base destructor
// cannot reach them any more.
//
// Enter on a focused button presses that button, not the window's default: a user who moved to
// Cancel or Exit and pressed Enter must not have the answer sent.

#include <QDialog>

class QPushButton;

class PromptDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

    // The window has unloaded (its result is final).
    bool Finished() const { return m_finished; }

    // Every prompt window has these two: OK answers the host, Exit closes without an answer.
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    virtual void cmdOK_Click() = 0;
    void cmdExit_Click() { reject(); }

protected:
    // Records the confirmed result ("OK") and closes the window.
    void Confirm();
    // Runs Unload once, with whether the result was confirmed.
    void FinishOnce();
    virtual void Unload(bool confirmed) = 0;
    // Makes Enter on each of the window's push buttons press that button (call once the buttons
    // exist).
    void EnterPressesFocusedButton();

    void done(int r) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_confirmed = false;
    bool m_finished = false;
};
