// The emulator as the terminal settings dialog reads and sets it.
#include "TerminalEmulator.h"

// Each read checks the QPointer, which turns null once the window's VT is deleted; then fixed
// values come back: type 5, 0 (80 columns), 24 rows, key modes 0, background 0, text 0xC0C0C0 and
// bold 0xFFFFFF in the red + 256 * green + 65536 * blue form.
int VTEmulator::TermType() const { return m_vt ? m_vt->TermType() : 5; }
void VTEmulator::setTermType(const QString &type)
{
    if (m_vt)
        m_vt->setTermType(type);
}
int VTEmulator::Cols() const { return m_vt ? m_vt->Cols() : 0; }
void VTEmulator::setCols(int cols)
{
    if (m_vt)
        m_vt->setCols(cols);
}
int VTEmulator::Rows() const { return m_vt ? m_vt->Rows() : 24; }
void VTEmulator::setRows(int rows)
{
    if (m_vt)
        m_vt->setRows(rows);
}
// Buffer rows and print pass-through can only be set here, because the interface has no read for
// them.
void VTEmulator::setBufferRows(int rows)
{
    if (m_vt)
        m_vt->setBufferRows(rows);
}
int VTEmulator::Keypad() const { return m_vt ? m_vt->Keypad() : 0; }
void VTEmulator::setKeypad(int mode)
{
    if (m_vt)
        m_vt->setKeypad(mode);
}
int VTEmulator::CursorKeys() const { return m_vt ? m_vt->CursorKeys() : 0; }
void VTEmulator::setCursorKeys(int mode)
{
    if (m_vt)
        m_vt->setCursorKeys(mode);
}
VTFont VTEmulator::Font() const { return m_vt ? m_vt->Font() : VTFont(); }
void VTEmulator::setFont(const VTFont &font)
{
    if (!m_vt)
        return;
    // The four font parts go to VT as separate calls after a single pointer check, in the order
    // the interface promises.
    m_vt->setFontSize(font.Size);
    m_vt->setFontBold(font.Bold);
    m_vt->setFontItalic(font.Italic);
    m_vt->setFontName(font.Name);
}
int VTEmulator::BackColor() const { return m_vt ? m_vt->BackColor() : 0; }
void VTEmulator::setBackColor(int colour)
{
    if (m_vt)
        m_vt->setBackColor(colour);
}
int VTEmulator::ForeColor() const { return m_vt ? m_vt->ForeColor() : 0xC0C0C0; }
void VTEmulator::setForeColor(int colour)
{
    if (m_vt)
        m_vt->setForeColor(colour);
}
int VTEmulator::BoldColor() const { return m_vt ? m_vt->BoldColor() : 0xFFFFFF; }
void VTEmulator::setBoldColor(int colour)
{
    if (m_vt)
        m_vt->setBoldColor(colour);
}
void VTEmulator::setPrintPassthrough(bool on)
{
    if (m_vt)
        m_vt->setPrintPassthrough(on);
}
