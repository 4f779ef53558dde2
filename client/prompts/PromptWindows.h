#pragma once
// The prompt windows for the host message dispatcher: the pick list, the password, the help-text
// and the image windows, installed as documentWindows().PromptWindows together with the
// operation that closes the help-text window when the terminal window unloads.

#include "HostWindows.h"

class PromptWindows : public HostWindows
{
public:
    void ShowImage(const QString &message) override;
    void ShowList(const QString &message) override;
    void ShowPassword(const QString &message) override;
    void ShowHelpText(const QString &message) override;
};

// Installs the prompt windows (the program calls it once at start-up).
void InstallPromptWindows();
