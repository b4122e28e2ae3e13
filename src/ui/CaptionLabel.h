#pragma once

#include <QLabel>

namespace vestrel::ui {

// The caption between a data control's arrows. A caption too long for the space gives way by whole parts
// from its end (the parts a record's summary joins with ", ", " - " or " \u2014 "), so a name, an envelope or
// a date it shows is never cut; only a first part too long by itself is cut with an ellipsis, never
// mid-letter. text() keeps the whole caption.
class CaptionLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The room the caption keeps beside its text, either side together.
    static constexpr int kTextMargins = 6;

    // What the caption shows in its present width.
    QString Shown() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect TextArea() const;
};

} // namespace vestrel::ui
