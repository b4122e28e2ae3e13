#pragma once

#include <QLabel>

namespace vestrel::ui {

// The caption between a data control's arrows: a name too long for the space is cut with an
// ellipsis instead of mid-letter; text() keeps the whole name.
class CaptionLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vestrel::ui
