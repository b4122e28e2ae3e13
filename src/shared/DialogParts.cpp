#include "shared/DialogParts.h"

#include "ui/Colours.h"
#include "ui/FormBase.h"
#include "ui/TitleWidth.h"
#include "ui/Twips.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace vestrel::shared {

QPushButton *CommandButton(QWidget *parent, const QString &name, const QString &caption,
                           const QRect &geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(geometry);
    return button;
}

QLabel *Caption(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

bool ListChoiceKey(QComboBox *combo, const QKeyEvent *key)
{
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        const int step = key->key() == Qt::Key_Up ? -1 : 1;
        const int next = std::clamp(combo->currentIndex() + step, 0, combo->count() - 1);
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(next);
        return true;
    }
    if (ui::IsEnterKey(key->key())) {
        if (combo->currentIndex() >= 0)
            emit combo->activated(combo->currentIndex());
        return true;
    }
    return false;
}

bool ListChoiceKey(QListWidget *list, const QKeyEvent *key)
{
    if (!ui::IsEnterKey(key->key()))
        return false;
    if (QListWidgetItem *item = list->currentItem())
        emit list->itemActivated(item);
    return true;
}

namespace {

// The width of the widest of the list's entries. Shaping a text costs some microseconds, 25-40 ms over the
// 5,000 families of a find list: each entry is reckoned instead as the sum of its characters' own advances
// (kerning moves that by a pixel or two), and the few reckoned widest are shaped whole.
int WidestEntry(const QComboBox &list, const QFontMetrics &metrics)
{
    std::array<int, 256> latin;
    latin.fill(-1);
    std::vector<std::pair<int, int>> reckoned; // the reckoned width and the entry's row
    reckoned.reserve(size_t(list.count()));
    for (int i = 0; i < list.count(); ++i) {
        int width = 0;
        for (const QChar c : list.itemText(i)) {
            if (c.unicode() >= latin.size()) {
                width += metrics.horizontalAdvance(c);
                continue;
            }
            int &advance = latin[c.unicode()];
            if (advance < 0)
                advance = metrics.horizontalAdvance(c);
            width += advance;
        }
        reckoned.emplace_back(width, i);
    }
    constexpr size_t kShaped = 16;
    const auto shapedEnd = reckoned.begin() + qsizetype(std::min(kShaped, reckoned.size()));
    std::partial_sort(reckoned.begin(), shapedEnd, reckoned.end(), std::greater<>());
    int widest = reckoned.empty() ? 0 : reckoned.front().first;
    for (auto it = reckoned.begin(); it != shapedEnd; ++it)
        widest = std::max(widest, metrics.horizontalAdvance(list.itemText(it->second)));
    return widest;
}

} // namespace

void FitDropDownToEntries(QComboBox &list)
{
    QAbstractItemView *view = list.view();
    const QFontMetrics metrics(view->font());
    const int widest = WidestEntry(list, metrics);
    // The text's own margins, the frame and the scroll bar beside it.
    const int around = 2 * metrics.averageCharWidth() + 2 * view->frameWidth() +
                       view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setMinimumWidth(std::max(list.width(), widest + around));
}

void GreyFace(QWidget *form)
{
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, ui::BgrColor(ui::kLightGrey));
    palette.setColor(QPalette::Button, ui::BgrColor(ui::kLightGrey));
    // Disabled captions in dark grey, so they stay readable on the grey face.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, ui::BgrColor(0x00808080));
    form->setPalette(palette);
    form->setAutoFillBackground(true);
}

namespace {

// Moves a widened dialog's controls right by half the added width when it is first shown, so they stay
// centred under a title that needed the room.
class CentreContents : public QObject
{
public:
    CentreContents(QWidget *dialog, int shift) : QObject(dialog), m_shift(shift)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        for (QWidget *child :
             static_cast<QWidget *>(watched)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow())
                child->move(child->x() + m_shift, child->y());
        watched->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    int m_shift;
};

} // namespace

void FixedDialog(QWidget *dialog, const QString &name, const QString &title, int widthTwips, int heightTwips)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    ui::SetFixedDialogFrame(dialog);
    // A window manager's title bar cuts a caption longer than the window: a narrow dialog takes the room.
    const int width = std::max(ui::Px(widthTwips), ui::TitleFitWidth(title));
    if (width > ui::Px(widthTwips))
        new CentreContents(dialog, (width - ui::Px(widthTwips)) / 2);
    dialog->setFixedSize(width, ui::Px(heightTwips));
    GreyFace(dialog);
    QFont font = dialog->font();
    font.setBold(true);
    font.setPointSizeF(8.25);
    dialog->setFont(font);
}

} // namespace vestrel::shared
