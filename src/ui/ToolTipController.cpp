#include "ui/ToolTipController.h"

#include "ui/Twips.h"

#include <QEnterEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace vestrel::ui {

namespace {
const char *const kCodeProperty = "vestrelTipCode";
} // namespace

ToolTipController::ToolTipController(QWidget *form, QWidget *box, QLabel *label,
                                     std::vector<ToolTipEntry> table)
    : QObject(form), m_form(form), m_box(box), m_label(label), m_table(std::move(table))
{
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &ToolTipController::Tick);
    // A tip goes with its window: hidden, closed or left for another window.
    if (form)
        form->installEventFilter(this);
}

void ToolTipController::Hover(int code)
{
    m_code = code;
    if (!m_timer.isActive())
        m_timer.start();
}

void ToolTipController::Hide()
{
    if (m_box)
        m_box->hide();
    m_timer.stop();
}

void ToolTipController::Tick()
{
    if (m_code == 0) {
        Hide();
        return;
    }
    ShowTip(m_code);
}

int ToolTipController::CodeOf(const QString &button) const
{
    const auto found = std::find_if(m_table.begin(), m_table.end(),
                                    [&button](const ToolTipEntry &entry) { return entry.button == button; });
    return found == m_table.end() ? 0 : found->code;
}

void ToolTipController::ShowTip(int code)
{
    if (!m_form || !m_box)
        return;
    const auto found = std::find_if(m_table.begin(), m_table.end(),
                                    [code](const ToolTipEntry &candidate) { return candidate.code == code; });
    const ToolTipEntry *entry = found == m_table.end() ? nullptr : &*found;
    if (entry) {
        const QWidget *button = m_form->findChild<QWidget *>(entry->button);
        if (!button)
            return;
        if (m_label)
            m_label->setText(entry->caption);
        // The table's width, or the caption's own where the screen's font needs more: a tip shows whole.
        const QSize need = CaptionSize();
        const int width = std::max(Px(entry->widthTwips), need.width());
        const int height = std::max(m_box->height(), need.height());
        // The button's own Left, in its container; the table's offset places buttons of a panel that stands
        // further right. A tip widened near the right edge moves left rather than be cut.
        const int top = entry->topTwips >= 0 ? Px(entry->topTwips) : m_box->y();
        int left = button->x() + Px(entry->leftOffsetTwips);
        if (const QWidget *panel = m_box->parentWidget(); panel && left + width > panel->width())
            left = std::max(0, panel->width() - width);
        m_box->setGeometry(left, top, width, height);
        if (m_label)
            m_label->setFixedSize(width, height);
    }
    m_box->show();
    m_box->raise();
}

QSize ToolTipController::CaptionSize() const
{
    if (!m_label)
        return {};
    // The caption's own need, with half a character of room either side. Measured from the text, not the
    // label's size hint: that never falls below the fixed size the last tip gave it, so each tip grew.
    const QFontMetrics metrics = m_label->fontMetrics();
    const QMargins margins = m_label->contentsMargins();
    const QSize text = metrics.size(0, m_label->text());
    return {text.width() + margins.left() + margins.right() + metrics.averageCharWidth(),
            text.height() + margins.top() + margins.bottom()};
}

void ToolTipController::WatchButton(QWidget *button, int code)
{
    button->setProperty(kCodeProperty, code);
    button->setMouseTracking(true);
    button->installEventFilter(this);
}

void ToolTipController::WatchHider(QWidget *widget)
{
    widget->setProperty(kCodeProperty, 0);
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

bool ToolTipController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form && (event->type() == QEvent::Hide || event->type() == QEvent::Close ||
                              event->type() == QEvent::WindowDeactivate)) {
        Hide();
        return false;
    }
    // The mouse moved off a button, onto anything but another button: no tip stays behind.
    if (event->type() == QEvent::Leave && watched->property(kCodeProperty).toInt() != 0) {
        Hide();
        return false;
    }
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        const int code = watched->property(kCodeProperty).toInt();
        if (code == 0) {
            // A move over a child control reaches its parents too; only the bare background hides the tip.
            auto *widget = qobject_cast<QWidget *>(watched);
            const auto *pointer = static_cast<QSinglePointEvent *>(event);
            if (widget && widget->childAt(pointer->position().toPoint()))
                return false;
            Hide();
        } else {
            Hover(code);
            emit Hovered(code, qobject_cast<QWidget *>(watched));
            if (event->type() == QEvent::MouseMove)
                emit MovedOver(code, qobject_cast<QWidget *>(watched));
        }
    }
    return false;
}

} // namespace vestrel::ui
