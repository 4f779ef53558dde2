// The image display control of the image window.
#include "ImageView.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <climits>
#include <cmath>
#include <unistd.h>

namespace {

// The largest side of the picture that is kept in memory. The window shows a picture at most
// 32767 twips wide or high, which no screen turns into more than this many pixels, so a larger
// picture is only ever shown scaled down: it is read scaled down.
constexpr int kMaxKeptSide = 4096;
constexpr qint64 kMiB = 1024 * 1024;

bool regularFile(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isReadable();
}

// Memory the system can give the program now without swapping, in bytes (0 when unknown).
qint64 availableMemory()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        for (QByteArray line = meminfo.readLine(); !line.isEmpty(); line = meminfo.readLine()) {
            if (line.startsWith("MemAvailable:")) {
                const QList<QByteArray> parts = line.simplified().split(' ');
                bool ok = false;
                const qint64 kib = parts.value(1).toLongLong(&ok);
                if (ok)
                    return kib * 1024;
            }
        }
    }
    const long pages = ::sysconf(_SC_AVPHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? qint64(pages) * size : 0;
}

// Qt's image readers refuse to allocate more than a fixed amount for one picture, less than an
// ordinary camera picture decodes to. While one of these lives, the limit is what the machine
// can hold: half the memory available now, never below Qt's own limit.
class ReadLimitForMachine
{
public:
    explicit ReadLimitForMachine(qint64 decodedBytes) : m_saved(QImageReader::allocationLimit())
    {
        if (m_saved <= 0 || decodedBytes <= m_saved * kMiB)
            return;
        const qint64 machine = availableMemory() / 2;
        if (decodedBytes > machine)
            return; // it cannot be held: the reader refuses it as before
        QImageReader::setAllocationLimit(int(qMin<qint64>(decodedBytes / kMiB + 1, INT_MAX)));
        m_raised = true;
    }
    ~ReadLimitForMachine()
    {
        if (m_raised)
            QImageReader::setAllocationLimit(m_saved);
    }
    ReadLimitForMachine(const ReadLimitForMachine &) = delete;
    ReadLimitForMachine &operator=(const ReadLimitForMachine &) = delete;

private:
    int m_saved;
    bool m_raised = false;
};

} // namespace

ImageView::ImageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ledPicture"));
}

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
    const QSize full = reader.size();
    qint64 decodedBytes = 0;
    if (full.isValid() && !full.isEmpty()) {
        if (full.width() > kMaxKeptSide || full.height() > kMaxKeptSide)
            reader.setScaledSize(
                full.scaled(kMaxKeptSide, kMaxKeptSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        // A reader that cannot scale while it reads (JPEG can) decodes the whole picture first.
        decodedBytes = qint64(full.width()) * full.height() * 4;
    }
    QImage image;
    {
        const ReadLimitForMachine limit(decodedBytes);
        image = reader.read();
    }
    if (image.isNull())
        return false;
    m_image = std::move(image);
    // Nothing of the previous picture stays on show; Scale makes the new one's pixmap.
    m_shown = QPixmap();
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
