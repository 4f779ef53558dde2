// A label of host text cut to the width its window gives it.
#include "ElidedLabel.h"

#include <QPainter>
#include <QStyle>

// The host text is drawn as it stands: with the plain-text format set below, a "<" in it is never
// taken as markup.
ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Ignored lets the layout give any width, even one narrower than the text; Fixed keeps the
    // height to the one line that sizeHint asks for.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString &text)
{
    QLabel::setText(text);
    setToolTip(text);
    setAccessibleName(text);
}

QSize ElidedLabel::sizeHint() const
{
    return {0, QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // The cut is measured against the area inside the contents rect less the margin on each side,
    // so "…" replaces whatever does not fit, while text() keeps the whole text.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}
