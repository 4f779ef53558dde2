#pragma once
// The emulator as the terminal settings dialog reads and sets it. The program hands the dialog
// the terminal window's emulator (VTEmulator); tests hand it a recording one. Every setter is a
// real change of the emulator, so callers set only what they mean to apply.

#include "VT.h" // VTFont

#include <QPointer>
#include <QString>

class TerminalEmulator
{
public:
    virtual ~TerminalEmulator() = default;
    virtual int TermType() const = 0; // 1..5
    virtual void setTermType(const QString &type) = 0;
    virtual int Cols() const = 0; // 0 = 80, 1 = 132
    virtual void setCols(int cols) = 0;
    virtual int Rows() const = 0;
    virtual void setRows(int rows) = 0;
    virtual void setBufferRows(int rows) = 0;
    virtual int Keypad() const = 0;
    virtual void setKeypad(int mode) = 0;
    virtual int CursorKeys() const = 0;
    virtual void setCursorKeys(int mode) = 0;
    virtual VTFont Font() const = 0;
    // Size, bold, italic, then name: a name the system lacks falls back after the others are set.
    virtual void setFont(const VTFont &font) = 0;
    virtual int BackColor() const = 0;
    virtual void setBackColor(int colour) = 0;
    virtual int ForeColor() const = 0;
    virtual void setForeColor(int colour) = 0;
    virtual int BoldColor() const = 0;
    virtual void setBoldColor(int colour) = 0;
    virtual void setPrintPassthrough(bool on) = 0;
};

// The terminal window's emulator. The window may go while a dialog that holds this is open (the
// host closed the connection); from then on reads give the emulator's defaults and sets do
// nothing.
class VTEmulator : public TerminalEmulator
{
public:
    explicit VTEmulator(VT *vt) : m_vt(vt) {}

    int TermType() const override;
    void setTermType(const QString &type) override;
    int Cols() const override;
    void setCols(int cols) override;
    int Rows() const override;
    void setRows(int rows) override;
    void setBufferRows(int rows) override;
    int Keypad() const override;
    void setKeypad(int mode) override;
    int CursorKeys() const override;
    void setCursorKeys(int mode) override;
    VTFont Font() const override;
    void setFont(const VTFont &font) override;
    int BackColor() const override;
    void setBackColor(int colour) override;
    int ForeColor() const override;
    void setForeColor(int colour) override;
    int BoldColor() const override;
    void setBoldColor(int colour) override;
    void setPrintPassthrough(bool on) override;

private:
    QPointer<VT> m_vt;
};
