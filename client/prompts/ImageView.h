#pragma once
// The image display control of the image window: reads a picture file's description, loads it,
// scales it to a size in pixels and paints it at its top-left corner. Only a regular file is read
// (no directory, device or pipe); formats are those Qt's image readers know. A picture larger than
// any window can show (a camera's 8000 x 6000, say) is read scaled down, and decoded whole when
// its format cannot be scaled while reading and the machine's memory holds it.

#include <QImage>
#include <QPixmap>
#include <QWidget>

class ImageView : public QWidget
{
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);

    // Reads the description (size) of the picture in path; false when path is no readable
    // picture. DescribedWidth/Height give the size in pixels after a success.
    bool Describe(const QString &path);
    int DescribedWidth() const { return m_described.width(); }
    int DescribedHeight() const { return m_described.height(); }

    // Loads the picture for display; false when it cannot be read or decoded, and then the
    // picture shown before stays as it was.
    bool Load(const QString &path);
    // Scales the loaded picture to width x height pixels (nothing without a picture).
    void Scale(double width, double height);
    void Refresh() { update(); }
    bool HasPicture() const { return !m_image.isNull(); }
    // The size of the picture as shown, in pixels.
    QSize ShownSize() const { return m_shown.size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize m_described;
    QImage m_image;
    QPixmap m_shown;
};
