#pragma once
// The command-button editor ("Define Command Buttons"): the command string and the caption of
// each of the main window's sixteen bar buttons. OK stores them (the bar shows the new captions
// at once) and offers to save the session file.

#include "CommandEditor.h"

#include <array>

class QLabel;

class frmButtons : public CommandEditor
{
    Q_OBJECT
public:
    explicit frmButtons(QWidget *parent = nullptr);

    // Options > Command Buttons: modal over the main window.
    static void ShowModal();

    std::array<QLabel *, 16> Label1{};
    std::array<QLineEdit *, 16> txtButton{};
    std::array<QLineEdit *, 16> txtBtnLabel{};

protected:
    void store() override;
};
