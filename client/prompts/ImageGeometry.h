#pragma once
// Where the image window puts a picture and itself, from the host's four values (twips, each used
// when numeric) and the picture's own size: the picture gets the host's width and height or its
// own size in twips; the window is 120 twips wider and 700 twips higher than the picture.

#include <QSize>
#include <QString>
#include <optional>

struct ImagePlacement {
    std::optional<int> top;  // window top, when the host gave one
    std::optional<int> left; // window left, when the host gave one
    int pictureWidth = 0;    // twips
    int pictureHeight = 0;
    int windowWidth = 0;
    int windowHeight = 0;
};

inline constexpr int kImageMarginWidth = 120;
inline constexpr int kImageMarginHeight = 700;
// The smallest picture, in twips: a tiny picture, or a host size of zero or below, still gives a
// window that can be seen.
inline constexpr int kImageMinPicture = 480;

// pixels: the picture's own size; tppX/tppY: twips per pixel. Numbers that do not fit 16 bits
// are clamped to the 16-bit range; the picture is at least kImageMinPicture each way.
ImagePlacement PlaceImage(const QString &top, const QString &left, const QString &width, const QString &height,
                          QSize pixels, double tppX, double tppY);

// The picture's size after the user resized the window to windowWidth x windowHeight twips;
// nullopt when the window is smaller than the margins (the picture is then left alone).
std::optional<QSize> PictureSizeInWindow(int windowWidth, int windowHeight);
