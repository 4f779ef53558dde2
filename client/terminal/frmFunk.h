#pragma once
// The function-key editor ("Function Key Mapping", opened from the terminal settings dialog):
// the command strings of F1..F16 and shift+F1..shift+F16. OK stores them for the next key press;
// they reach the session file with the next save (no save prompt here).

#include "CommandEditor.h"

#include <array>

class frmFunk : public CommandEditor
{
    Q_OBJECT
public:
    explicit frmFunk(QWidget *parent = nullptr);

    // Box k holds F(k + 1) for k 0..15 and shift+F(k - 15) for k 16..31.
    std::array<QLineEdit *, 32> txtFunk{};

protected:
    void store() override;
};
