// The program's picture, drawn.
#include "ProgramLogo.h"

#include <QColor>
#include <QPainter>
#include <QPen>

// Drawn rather than shipped.
QPixmap ProgramLogo()
{
    // A 64 by 64 pixmap cleared to transparent, so only the drawn shapes are opaque.
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 64, 128));
    p.setPen(QPen(QColor(192, 192, 192), 3));
    // A dark blue screen with a 3-pixel silver border. The green strokes below form a ">" prompt
    // and an underscore cursor, and the grey rectangles form a stand and its base.
    p.drawRoundedRect(QRectF(4, 6, 56, 44), 5, 5);
    p.setPen(QPen(QColor(0, 255, 128), 3));
    p.drawLine(QPointF(14, 18), QPointF(22, 26));
    p.drawLine(QPointF(22, 26), QPointF(14, 34));
    p.drawLine(QPointF(27, 36), QPointF(40, 36));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 128, 128));
    p.drawRect(QRectF(24, 50, 16, 6));
    p.drawRect(QRectF(16, 56, 32, 4));
    return pm;
}
