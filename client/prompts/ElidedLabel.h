#pragma once
// A one-line label of host text (a help title, a program name) that never widens its window: it
// asks for no width of its own and draws its text cut with "…" where the window is narrower than
// the text. text() and the accessible name stay the whole text; the tool tip shows it whole.

#include <QLabel>

class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
