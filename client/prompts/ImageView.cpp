// The image display control of the image window.
#include "ImageView.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <cmath>

namespace {

bool regularFile(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isReadable();
}

} // namespace

ImageView::ImageView(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("ledPicture")); }

bool ImageView::Describe(const QString &path)
{
    if (!regularFile(path))
        return false;
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return false;
    m_described = size;
    return true;
}

bool ImageView::Load(const QString &path)
{
    if (!regularFile(path))
        return false;
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        return false;
    m_image = std::move(image);
    m_shown = QPixmap::fromImage(m_image);
    return true;
}

void ImageView::Scale(double width, double height)
{
    if (m_image.isNull())
        return;
    const int w = int(std::lround(width)), h = int(std::lround(height));
    if (w < 1 || h < 1)
        return;
    m_shown = QPixmap::fromImage(m_image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void ImageView::paintEvent(QPaintEvent *)
{
    if (m_shown.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, m_shown);
}
