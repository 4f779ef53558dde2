// Where the image window puts a picture and itself.
#include "ImageGeometry.h"

#include "NumberRules.h"

#include <algorithm>

namespace {

// The value is rounded halves to even and then clamped, so 40000.4 becomes 32767 and -50000
// becomes -32768.
int clamp16(double v) { return int(std::clamp(RoundHalfEven(v), -32768.0, 32767.0)); }

std::optional<int> numeric(const QString &text)
{
    const std::optional<double> v = NumericTextValue(text);
    if (!v)
        return std::nullopt;
    // A non-numeric text gives nullopt, and the caller then falls back to its own value.
    return clamp16(*v);
}

} // namespace

ImagePlacement PlaceImage(const QString &top, const QString &left, const QString &width, const QString &height,
                          QSize pixels, double tppX, double tppY)
{
    ImagePlacement p;
    p.top = numeric(top);
    p.left = numeric(left);
    // The picture's own size is used without a host value: 300 pixels at 15 twips per pixel give
    // 4500. A host "0" gives 0, which is raised to 480.
    p.pictureHeight = std::max(kImageMinPicture, numeric(height).value_or(clamp16(pixels.height() * tppY)));
    p.pictureWidth = std::max(kImageMinPicture, numeric(width).value_or(clamp16(pixels.width() * tppX)));
    // The sum is clamped again, so a picture 32767 high gives a window 32767 high, not 33467.
    p.windowHeight = clamp16(double(p.pictureHeight) + kImageMarginHeight);
    p.windowWidth = clamp16(double(p.pictureWidth) + kImageMarginWidth);
    return p;
}

std::optional<QSize> PictureSizeInWindow(int windowWidth, int windowHeight)
{
    // A window 600 wide leaves 480 for the picture; a window 100 wide leaves -20, which gives
    // nullopt.
    const int w = windowWidth - kImageMarginWidth, h = windowHeight - kImageMarginHeight;
    if (w < 1 || h < 1)
        return std::nullopt;
    return QSize(w, h);
}
