#pragma once

#include <QRect>

namespace vestrel::ui {

// Form layouts are given in twips; at the forms' fixed 96 dots per inch, 15 twips make one pixel.
constexpr int kTwipsPerPixel = 15;

constexpr int Px(int twips)
{
    return (twips >= 0 ? twips + kTwipsPerPixel / 2 : twips - kTwipsPerPixel / 2) / kTwipsPerPixel;
}
constexpr int Twips(int pixels)
{
    return pixels * kTwipsPerPixel;
}
// A control's place and size from its left, top, width and height in twips.
constexpr QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(Px(left), Px(top), Px(width), Px(height));
}
constexpr QRect TwipsRect(const QRect &twips)
{
    return TwipsRect(twips.x(), twips.y(), twips.width(), twips.height());
}

} // namespace vestrel::ui
