#pragma once

#include "ui/Colours.h"

#include <QRect>
#include <QString>
#include <QWidget>

class QPainter;

namespace vestrel::ui {

// A 3-D panel: a caption on a coloured face with raised or inset bevels; it also serves as a button (the main
// buttons, toggle panels) and as a gauge showing a flood percentage (the progress form's Gauge1).
class Panel3D : public QWidget
{
    Q_OBJECT
public:
    enum Bevel { None = 0, Inset = 1, Raised = 2 };

    explicit Panel3D(QWidget *parent = nullptr);
    Panel3D(const QString &caption, QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);

    Bevel BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(Bevel bevel);
    Bevel BevelInner() const { return m_bevelInner; }
    void SetBevelInner(Bevel bevel);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int width);

    // Back colour as &H00BBGGRR (light grey by default).
    quint32 BackColor() const { return m_backColor; }
    void SetBackColor(quint32 bbggrr);

    // The flood: a bar from the left filling the given share of the face, with the percentage shown.
    // Off until a flood percentage is first set.
    float FloodPercent() const { return m_floodPercent; }
    void SetFloodPercent(float percent);
    bool FloodShown() const { return m_flood; }

    QSize sizeHint() const override;
    // Where the caption is drawn, inside the bevels.
    QRect CaptionRect() const;

signals:
    void Clicked();
    void MousePressed();
    void MouseReleased();
    // The mouse moved onto or over the panel.
    void MouseMoved();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    Bevel m_bevelOuter = Raised;
    Bevel m_bevelInner = None;
    int m_bevelWidth = 1;
    quint32 m_backColor = kLightGrey;
    float m_floodPercent = 0;
    bool m_flood = false;
    bool m_pressed = false;
};

// The bevel of a 3-D face: width lines inside rect, light above and left of dark for a raised face, the other
// way for an inset one; rect shrinks by the lines drawn. Panel3D and the 3-D picture buttons draw with it.
void DrawBevel(QPainter &painter, QRect &rect, Panel3D::Bevel bevel, int width);

} // namespace vestrel::ui
