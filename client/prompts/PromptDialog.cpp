// A modal window that ends with one result, whichever way it closes.
#include "PromptDialog.h"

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
