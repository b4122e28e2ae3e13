#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <vector>

class QLabel;

namespace vestrel::ui {

// One toolbar button's tip: its code, the button's name on the form, the tip's width and caption, how far
// right of the button's Left (in the button's own container) the tip stands, and its top in the form (twips;
// -1 leaves the box's top where it is).
struct ToolTipEntry
{
    int code;
    QString button;
    int widthTwips;
    QString caption;
    int leftOffsetTwips = 0;
    int topTwips = -1;
};

// The toolbar tool tips of a form: the mouse onto a button stores its code and starts a 500 ms timer; each
// tick places the form's tip box under that button, sized and captioned from the form's table (wider where
// the caption needs it), and shows it. The tip goes when the mouse leaves the button or the window goes.
class ToolTipController : public QObject
{
    Q_OBJECT
public:
    // box is the form's tip box (ToolTipBox) and label its caption (txtToolTip); both belong to form.
    ToolTipController(QWidget *form, QWidget *box, QLabel *label, std::vector<ToolTipEntry> table);

    // Mouse onto a toolbar button: remembers its code and starts the timer.
    void Hover(int code);
    // Hides the tip and stops the timer (mouse over the background, a toolbar command clicked).
    void Hide();
    // Sets the stored code without stopping the timer (0: nothing, the tip is hidden at the next tick).
    void SetCode(int code) { m_code = code; }
    int Code() const { return m_code; }

    // What each timer tick does: shows the tip of the stored code. Public so tests need not wait.
    void Tick();
    // Shows the tip of a code at once. A code not in the table shows the box where it last stood, unchanged;
    // a button missing from the form leaves the box as it was.
    void ShowTip(int code);
    // The code under which the table names a button; 0 when it names none.
    int CodeOf(const QString &button) const;

    QTimer &Timer() { return m_timer; }

    // Hovering over button (mouse enter or move) calls Hover(code).
    void WatchButton(QWidget *button, int code);
    // Hovering over widget hides the tip (backgrounds, text boxes, the data control).
    void WatchHider(QWidget *widget);

signals:
    // A watched button was hovered.
    void Hovered(int code, QWidget *button);
    // The pointer moved over a watched button (some forms then give it the focus). Not on its entering alone:
    // a window closing over a pointer at rest makes the button under it entered too.
    void MovedOver(int code, QWidget *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the label's caption needs to show whole in its font.
    QSize CaptionSize() const;

    QPointer<QWidget> m_form;
    QPointer<QWidget> m_box;
    QPointer<QLabel> m_label;
    std::vector<ToolTipEntry> m_table;
    QTimer m_timer;
    int m_code = 0;
};

} // namespace vestrel::ui
