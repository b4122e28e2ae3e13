/*
 * A modal date picker. Build creates the month list, the year box with spin arrows, and 37 DayCell
 * widgets; OpenCalendar stores the Answer callback, picks the opening date and draws its month.
 * m_current is the single date every control moves: DrawMonth refills the year, the list and the
 * cells from it, and FocusCurrentCell puts the focus on m_currentCell. The event filter sends
 * keys, clicks and focus changes of the cells, the year box and the list to MoveDays, MoveYears,
 * EnterYear and ChooseMonthFromList. accept and reject pass m_current or nothing to the Answer
 * through Finish.
 */
#include "shared/CalendarForm.h"

#include "shared/DialogParts.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/FirstKey.h"
#include "ui/Formats.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace vestrel::shared {

namespace {

constexpr quint32 kHeading = 0x00404000;

bool IsSundayCell(int cell)
{
    // The cell index modulo 7 is the column, and column 0 is Sunday because the grid starts on
    // Sunday.
    return cell % 7 == 0;
}

// A day of the grid: a box that takes the focus and keys but is drawn as a plain coloured cell. A
// line edit keeps margins and a selection of its own that leave no room for two digits in a cell
// this narrow, so the cell paints its number itself, flush right.
class DayCell : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Draws only the background and number in the palette colours PaintCell set: no frame,
        // caret or selection. TextDontClip lets a wide number run past the cell edge.
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
        painter.setPen(palette().color(QPalette::Text));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, text());
    }
};

} // namespace

CalendarForm::CalendarForm(const ui::Services &services, QWidget *parent) : PickerDialog(services, parent)
{
    SetHelpContextID(14);
    Build();
    // The grid is filled with today at construction. With an empty Answer, an accept or reject
    // before the next OpenCalendar reports to no one.
    OpenCalendar(QDate(), {});
}

void CalendarForm::Build()
{
    FixedDialog(this, QStringLiteral("CalendarForm"), QStringLiteral("Calendar"), 2325, 2625);

    auto *acceptButton = CommandButton(this, QStringLiteral("AcceptButton"), QStringLiteral("&Accept"),
                                       ui::TwipsRect(0, 0, 765, 315));
    auto *helpButton = CommandButton(this, QStringLiteral("HelpButton"), QStringLiteral("&Help"),
                                     ui::TwipsRect(780, 0, 765, 315));
    auto *cancelButton = CommandButton(this, QStringLiteral("CancelButton"), QStringLiteral("&Cancel"),
                                       ui::TwipsRect(1560, 0, 765, 315));
    connect(acceptButton, &QPushButton::clicked, this, &CalendarForm::accept);
    connect(cancelButton, &QPushButton::clicked, this, &CalendarForm::reject);
    connect(helpButton, &QPushButton::clicked, this, [this] { ShowHelp(); });

    m_month = new QComboBox(this);
    m_month->setObjectName(QStringLiteral("Combo1"));
    m_month->setGeometry(ui::TwipsRect(0, 360, 1335, 315));
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(QLocale::c().standaloneMonthName(month));
    m_month->installEventFilter(this);
    connect(m_month, &QComboBox::activated, this, &CalendarForm::ChooseMonthFromList);

    m_year = new QLineEdit(this);
    m_year->setObjectName(QStringLiteral("TextYear"));
    m_year->setGeometry(ui::TwipsRect(1470, 360, 615, 315));
    m_year->installEventFilter(this);
    // Reacts to textEdited, which fires only on user typing and not on setText from DrawMonth.
    // Typing "99999" becomes "9998".
    connect(m_year, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString limited = calendar::LimitYearText(text);
        if (limited != text)
            m_year->setText(limited);
    });

    auto *spin = new QWidget(this);
    spin->setObjectName(QStringLiteral("SpinYear"));
    spin->setGeometry(ui::TwipsRect(2070, 360, 225, 315));
    m_spinUp = new QToolButton(spin);
    m_spinUp->setObjectName(QStringLiteral("SpinYearUp"));
    m_spinUp->setArrowType(Qt::UpArrow);
    m_spinUp->setGeometry(0, 0, spin->width(), spin->height() / 2);
    m_spinDown = new QToolButton(spin);
    m_spinDown->setObjectName(QStringLiteral("SpinYearDown"));
    m_spinDown->setArrowType(Qt::DownArrow);
    // The down arrow takes the remaining height, so an odd height leaves no gap.
    m_spinDown->setGeometry(0, spin->height() / 2, spin->width(), spin->height() - spin->height() / 2);
    // The down arrow goes forward in time, as Page Down does on the grid.
    connect(m_spinUp, &QToolButton::clicked, this, [this] { MoveYears(-1); });
    connect(m_spinDown, &QToolButton::clicked, this, [this] { MoveYears(1); });

    auto *days = new QFrame(this);
    days->setObjectName(QStringLiteral("DaysPanel"));
    days->setFrameShape(QFrame::Panel);
    days->setFrameShadow(QFrame::Raised);
    days->setGeometry(ui::TwipsRect(0, 720, 2325, 1875));

    auto *heading = new QLabel(days);
    heading->setObjectName(QStringLiteral("Label3"));
    heading->setGeometry(ui::TwipsRect(90, 60, 2130, 240));
    heading->setAutoFillBackground(true);
    ui::SetBackColor(heading, kHeading);
    // One letter over each column, so the heading lines up in any font.
    const QString letters = QStringLiteral("SMTWTFS");
    for (int column = 0; column < 7; ++column) {
        auto *letter = new QLabel(letters.mid(column, 1), heading);
        // The heading sits 90 twips into the panel, so subtracting 90 puts each letter at its
        // column's x of 105 + 315 × column in panel terms.
        letter->setGeometry(ui::Px(105 + 315 * column - 90), 0, ui::Px(225), heading->height());
        letter->setAlignment(Qt::AlignCenter);
        ui::SetForeColor(letter, ui::kWhite);
        QFont headingFont = letter->font();
        headingFont.setPointSizeF(9.75);
        letter->setFont(headingFont);
    }

    for (int i = 0; i < calendar::CellCount; ++i) {
        // Named by NameMember with index i, the way the other control arrays are named.
        auto *cell = ui::NameMember(new DayCell(days), QStringLiteral("PDate"), i);
        const int column = i % 7;
        const int row = i / 7;
        // A cell reaches left into the gap before it, so a two-digit day has its room; its right edge, where
        // the number stands, stays under its letter. The first cell of the last row as wide as the others:
        // a 31st falls there.
        const int width = 225 + 75;
        // Each cell is 300 twips wide, starting 75 left of its column, so its right edge stays at
        // 105 + 315 × column + 225. Cell 17 (column 3, row 2) starts at x 975, y 840.
        cell->setGeometry(ui::TwipsRect(105 + 315 * column - 75, 360 + 240 * row, width, 255));
        cell->setFrame(false);
        // Read-only, and CellKey also swallows every editing key, so a day number cannot be
        // changed.
        cell->setReadOnly(true);
        cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cell->setCursor(Qt::ArrowCursor);
        cell->setContextMenuPolicy(Qt::NoContextMenu);
        cell->installEventFilter(this);
        m_cells[static_cast<std::size_t>(i)] = cell;
    }
}

void CalendarForm::OpenCalendar(const QDate &OldDate, Answer ReturnForm)
{
    // Each opening replaces the callback, so the previous caller gets nothing more.
    m_answer = std::move(ReturnForm);
    ExpectAnswer();
    // Set so the first focus to land on a cell is redirected to the day being opened.
    m_firstFocus = true;
    m_fromList = false;
    m_browseMark = false;
    // An invalid date, or one outside years 100..9999, opens at today from the services clock.
    m_opening = calendar::InRange(OldDate) ? OldDate : services().clock.Today();
    m_current = m_opening;
    DrawMonth();
    FocusCurrentCell();
}

CalendarForm::Answer CalendarForm::WriteInto(QWidget *target)
{
    // The QPointer becomes null if the target is deleted. A missing target, a widget that is not a
    // line edit, or a cancelled pick (nullopt) leaves any text untouched.
    return [box = QPointer<QWidget>(target)](std::optional<QDate> date) {
        auto *line = qobject_cast<QLineEdit *>(box.data());
        if (!line || !date)
            return;
        line->setText(ui::FormatDate(*date));
        // Puts the caret after the new date without selecting it.
        line->end(false);
    };
}

void CalendarForm::DrawMonth()
{
    if (!calendar::InRange(m_current))
        m_current = services().clock.Today();
    m_year->setText(QString::number(m_current.year()));
    // When the list itself caused the redraw, its index is left alone. Otherwise it is set with
    // all its signals blocked, so the redraw does not feed back into the list's handlers.
    if (!m_fromList) {
        const QSignalBlocker block(m_month);
        m_month->setCurrentIndex(m_current.month() - 1);
    }
    m_layout = calendar::LayoutMonth(m_current);
    m_currentCell = m_layout.currentCell;
    for (int i = 0; i < calendar::CellCount; ++i) {
        QLineEdit *cell = m_cells[static_cast<std::size_t>(i)];
        const int day = m_layout.days[static_cast<std::size_t>(i)];
        // Day 0 marks a cell outside the month: it is hidden and emptied.
        cell->setVisible(day != 0);
        cell->setText(day != 0 ? calendar::DayCaption(day) : QString());
        // A cell keeps the focus colours only while it holds the focus and shows a day; otherwise
        // it takes the Sunday or plain colours.
        PaintCell(i, cell->hasFocus() && day != 0);
    }
}

void CalendarForm::PaintCell(int cell, bool focused)
{
    QLineEdit *box = m_cells[static_cast<std::size_t>(cell)];
    // Focus colours win over the Sunday colours.
    if (focused)
        ui::SetColours(box, ui::kWhite, ui::kNavy);
    else if (IsSundayCell(cell))
        ui::SetColours(box, ui::kWhite, ui::kDarkRed);
    else
        ui::SetColours(box, ui::kBlack, ui::kWhite);
}

void CalendarForm::FocusCurrentCell()
{
    QLineEdit *cell = m_cells[static_cast<std::size_t>(m_currentCell)];
    // Cleared before setFocus, so the FocusIn this call causes is not redirected again.
    m_firstFocus = false;
    cell->setFocus(Qt::OtherFocusReason);
    PaintCell(m_currentCell, true);
}

int CalendarForm::CellIndex(const QObject *watched) const
{
    for (int i = 0; i < calendar::CellCount; ++i)
        if (m_cells[static_cast<std::size_t>(i)] == watched)
            return i;
    return -1;
}

bool CalendarForm::eventFilter(QObject *watched, QEvent *event)
{
    const int cell = CellIndex(watched);
    if (cell >= 0) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // If the first focus falls on another cell, for example through tab order when the
            // dialog appears, it is sent to the current day and the event is eaten.
            if (m_firstFocus && cell != m_currentCell) {
                FocusCurrentCell();
                return true;
            }
            m_firstFocus = false;
            PaintCell(cell, true);
            return false;
        case QEvent::FocusOut:
            PaintCell(cell, false);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const QDate date = calendar::DateOfCell(m_layout, cell);
            // A press on a cell with no day is eaten and changes nothing.
            if (!date.isValid())
                return true;
            // m_current is set before accept, so a double click answers with the clicked date. The
            // press is consumed, so the line edit never starts a selection.
            m_current = date;
            m_currentCell = cell;
            m_firstFocus = false;
            m_cells[static_cast<std::size_t>(cell)]->setFocus(Qt::MouseFocusReason);
            if (event->type() == QEvent::MouseButtonDblClick)
                accept();
            return true;
        }
        case QEvent::KeyPress:
            return CellKey(cell, static_cast<QKeyEvent *>(event)->key());
        default:
            return false;
        }
    }
    if (watched == m_year) {
        if (event->type() == QEvent::FocusIn) {
            // The box handles the focus itself first; the selection it makes is then dropped and
            // the caret goes to the start.
            m_year->event(event);
            m_year->deselect();
            m_year->setCursorPosition(0);
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (ui::IsEnterKey(key->key())) {
                EnterYear();
                return true;
            }
            // Typing over the year: the first key replaces it.
            ui::TypeFirstKey(m_year, key, ui::FirstKey::Clear);
        }
        return false;
    }
    if (watched == m_month) {
        if (event->type() == QEvent::FocusIn) {
            // The list opens its popup every time it gains focus.
            m_month->showPopup();
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // The mark makes the next ChooseMonthFromList return without moving, so browsing with
            // the arrows does not redraw. Enter clears the mark and chooses.
            if (key == Qt::Key_Up || key == Qt::Key_Down)
                m_browseMark = true;
            if (ui::IsEnterKey(key)) {
                m_browseMark = false;
                ChooseMonthFromList(m_month->currentIndex());
                return true;
            }
        }
        return false;
    }
    return PickerDialog::eventFilter(watched, event);
}

bool CalendarForm::CellKey(int cell, int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_currentCell = cell;
        accept();
        return true;
    // Up and Down move a week, one row of the grid; Left and Right move a day.
    case Qt::Key_Up:
        MoveDays(-7);
        return true;
    case Qt::Key_Down:
        MoveDays(7);
        return true;
    case Qt::Key_Left:
        MoveDays(-1);
        return true;
    case Qt::Key_Right:
        MoveDays(1);
        return true;
    // Page keys step a year, Page Down forward in time like the spin's down arrow.
    case Qt::Key_PageUp:
        MoveYears(-1);
        return true;
    case Qt::Key_PageDown:
        MoveYears(1);
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Escape, Tab and Backtab pass on, so the dialog can still cancel and the focus can leave
        // the grid.
        return false;
    default:
        return true; // the cells cannot be edited
    }
}

void CalendarForm::MoveDays(int days)
{
    const std::optional<QDate> moved = calendar::StepDays(m_current, days);
    if (!moved)
        return;
    // Cells within a month are consecutive days, so the cell index moves by the same step: the
    // 10th in cell 12 plus 7 goes to cell 19. Crossing into another month redraws, and DrawMonth
    // takes the cell from the new layout.
    const bool sameMonth = moved->month() == m_current.month() && moved->year() == m_current.year();
    m_current = *moved;
    if (sameMonth)
        m_currentCell += days;
    else
        DrawMonth();
    FocusCurrentCell();
}

void CalendarForm::MoveYears(int years)
{
    const std::optional<QDate> moved = calendar::StepYears(m_current, years);
    if (!moved)
        return;
    m_current = *moved;
    DrawMonth();
    FocusCurrentCell();
}

void CalendarForm::EnterYear()
{
    // A text that gives no usable year resets the date to today.
    m_current = calendar::TypedYear(m_current, m_year->text(), services().clock.Today());
    DrawMonth();
    FocusCurrentCell();
}

void CalendarForm::ChooseMonthFromList(int index)
{
    if (m_browseMark) {
        m_browseMark = false;
        return;
    }
    // An index of -1 means no item and changes nothing.
    if (index < 0)
        return;
    m_current = calendar::ChooseMonth(m_current, index + 1);
    // Raised only during DrawMonth, so the redraw keeps the index the user just picked.
    m_fromList = true;
    DrawMonth();
    m_fromList = false;
    FocusCurrentCell();
}

void CalendarForm::accept()
{
    Finish(
        [this] {
            // m_answer is empty after the construction-time open, so accept then only closes the
            // dialog.
            if (m_answer)
                m_answer(m_current);
        },
        QDialog::Accepted);
}

void CalendarForm::reject()
{
    Finish(
        [this] {
            // Cancel reports nullopt, and an answer made by WriteInto leaves its box unchanged.
            if (m_answer)
                m_answer(std::nullopt);
        },
        QDialog::Rejected);
}

} // namespace vestrel::shared
