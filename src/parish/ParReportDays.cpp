/*
 * Runs the day-range part of the report dialog for birthday and wedding-anniversary reports, and
 * the key, focus and double-click handling of its lists and boxes. SetUpDateFrame swaps the date
 * frame in for the scope, order and range widgets. Each of the two rows, a month combo with a day
 * box, keeps a phrase in m_dayPart, and the two phrases together form the sentence in m_lblSQL.
 * The event filter that WatchLists installs checks a day box when focus leaves it and keeps the
 * focus there while the day is not valid. StartDoubleClick and FinishDoubleClick act by the
 * range's order and field type.
 */
#include "parish/ParReportForm.h"

#include "shared/CUI.h"
#include "shared/DialogParts.h"
#include "shared/Envelope.h"
#include "shared/RangeBoxes.h"
#include "shared/rules/ReportRange.h"
#include "shared/WindowHelpers.h"
#include "ui/DropList.h"
#include "ui/FirstKey.h"

#include <algorithm>

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace vestrel::parish {

using namespace parreport;

void ParReportForm::SetUpDateFrame()
{
    RebuildDayPart(0);
    RebuildDayPart(1);
    m_dateFrame->show();
    for (QWidget *hidden : std::initializer_list<QWidget *>{m_combo[3], m_scopeCaption, m_combo[4],
                                                            m_orderCaption, m_rangeFrame})
        hidden->hide();
    // The trailing space is trimmed by RebuildDayPart, so a day box that reads "1 " gives the
    // phrase day "1".
    for (QLineEdit *day : m_bDay)
        day->setText(QStringLiteral("1 "));
    const bool wedding = m_reportIndex == kAnniversaries;
    m_dateFrame->setTitle(wedding ? QStringLiteral("Wedding Day") : QStringLiteral("Birthday"));
    m_recordsText = wedding ? QStringLiteral("It consists of those celebrating their wedding anniversary")
                            : QStringLiteral("It consists of those celebrating their birthday");
    // Sorts by last name, then first name, each with m_fieldPrefix in front.
    m_report.SortFields = {QStringLiteral("+") + m_fieldPrefix + QStringLiteral("Last Name}"),
                           QStringLiteral("+") + m_fieldPrefix + QStringLiteral("First Name}")};
    // The parts are built again here because the day boxes were reset to 1 after the first build.
    RebuildDayPart(0);
    RebuildDayPart(1);
    m_lblSQL->setText(shared::reportrange::RecordsSentence(m_recordsText, m_dayPart[0] + m_dayPart[1]));
    m_combo[2]->setFocus();
}

int ParReportForm::MonthOf(int row) const
{
    // The combo index is 0-based, so index 0 gives month 1.
    return m_monthCombo[row]->currentIndex() + 1;
}

void ParReportForm::RebuildDayPart(int row)
{
    const QString day = m_bDay[row]->text().trimmed();
    // Row 0 opens with " between " and row 1 with " and ". For example, month text X and day "1 "
    // give " between X. 1".
    m_dayPart[row] = (row == 0 ? QStringLiteral(" between ") : QStringLiteral(" and ")) +
                     m_monthCombo[row]->currentText() + QStringLiteral(". ") + day;
}

void ParReportForm::ShowDayDescription()
{
    // Only while the date frame shows, so the sentence of a report that uses the range frame is
    // not replaced.
    if (m_dateFrame->isVisible())
        m_lblSQL->setText(shared::reportrange::RecordsSentence(m_recordsText, m_dayPart[0] + m_dayPart[1]));
}

bool ParReportForm::LeaveDay(int row)
{
    bool ok = false;
    const int day = m_bDay[row]->text().trimmed().toInt(&ok);
    // Text that is not a number, or a day that ValidDay refuses for the row's month, shows a
    // message. The phrase is then left as it was and false is returned.
    if (!ok || !ValidDay(MonthOf(row), day)) {
        services().boxes.Show(QStringLiteral("Invalid Day"), QStringLiteral("Entry Error"),
                              ui::MsgIcon::Information);
        return false;
    }
    RebuildDayPart(row);
    ShowDayDescription();
    shared::gHelper.onLostFocus(m_bDay[row]);
    return true;
}

void ParReportForm::StepDay(int row, int step)
{
    bool ok = false;
    const int day = m_bDay[row]->text().trimmed().toInt(&ok);
    // A box without a number starts again from 1.
    const int next = ok ? std::max(1, day + step) : 1;
    m_bDay[row]->setText(QString::number(next));
    RebuildDayPart(row);
    ShowDayDescription();
}

void ParReportForm::WatchLists()
{
    for (int i = 1; i <= 4; ++i) {
        m_combo[i]->installEventFilter(this);
        // The report list, which has the focus as the dialog opens, is dropped open then too.
        ui::DropsOpenOnFocus(m_combo[i], i == 1 ? ui::DropWhen::EnteringOrShown : ui::DropWhen::Entering);
    }
    for (QComboBox *months : m_monthCombo) {
        months->installEventFilter(this);
        ui::DropsOpenOnFocus(months);
    }
    for (QListWidget *list : {m_list1, m_list2, m_list3, m_list4})
        list->installEventFilter(this);
    for (QLineEdit *box : m_bDay)
        box->installEventFilter(this);
    // These callbacks are handed to WatchRange, which calls them from the start and finish boxes.
    shared::RangeBoxes::Steps steps;
    steps.enterStart = [this] { StartActivated(); };
    steps.enterFinish = [this] { FinishActivated(); };
    steps.leaveStart = [this] { return LeaveStart(); };
    steps.leaveFinish = [this] { return LeaveFinish(); };
    steps.doubleClickStart = [this] { StartDoubleClick(); };
    steps.doubleClickFinish = [this] { FinishDoubleClick(); };
    WatchRange(m_start, m_finish, std::move(steps));
}

bool ParReportForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *combo = qobject_cast<QComboBox *>(watched);
    auto *box = qobject_cast<QLineEdit *>(watched);
    auto *list = qobject_cast<QListWidget *>(watched);
    // dayRow is -1 for every widget that is not one of the two day boxes.
    const int dayRow = watched == m_bDay[0] ? 0 : watched == m_bDay[1] ? 1 : -1;

    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (combo && shared::ListChoiceKey(combo, key))
            return true;
        if (list && shared::ListChoiceKey(list, key))
            return true;
        // A day typed from the start replaces the box; the box then types the key.
        if (dayRow >= 0)
            ui::TypeFirstKey(box, key, ui::FirstKey::Clear, ui::Caret::Cursor);
        if (dayRow >= 0 && ui::IsEnterKey(key->key())) {
            emit m_bDay[dayRow]->returnPressed();
            return true;
        }
    }

    if (event->type() == QEvent::FocusIn && ui::LeavesField(static_cast<QFocusEvent *>(event))) {
        if (watched == m_combo[1])
            NeutralLayout();
        // Entering combo 2 or combo 4 lifts the scope lock.
        if (watched == m_combo[2] || watched == m_combo[4])
            m_scopeLocked = false;
        if (watched == m_combo[4] || watched == m_combo[3]) {
            m_lblTo->show();
            // The finish box shows for combo 3 in every case, and for combo 4 only when the range
            // is not a single value.
            m_finish->setVisible(!m_range.SingleValue() || watched == m_combo[3]);
            if (watched == m_combo[4])
                m_lblFrom->setText(QStringLiteral("From:"));
            else
                m_groupPict->hide();
        }
        if (dayRow >= 0) {
            // The box stays highlighted while it is being typed in, and the highlight is cleared
            // only when a valid day is left.
            box->setStyleSheet(QStringLiteral("QLineEdit { background: #000080; color: #00ffff; }"));
            box->setCursorPosition(0);
        }
    }

    if (event->type() == QEvent::FocusOut && ui::LeavesField(static_cast<QFocusEvent *>(event))) {
        // A list losing focus hides its parent widget, which holds the list.
        if (list && list->parentWidget())
            list->parentWidget()->hide();
        if (watched == m_monthCombo[0] || watched == m_monthCombo[1])
            RebuildDayPart(watched == m_monthCombo[0] ? 0 : 1);
        if (dayRow >= 0) {
            if (LeaveDay(dayRow))
                box->setStyleSheet(QString());
            else
                QTimer::singleShot(0, box, [box] { box->setFocus(); });
        }
    }

    if (event->type() == QEvent::MouseButtonDblClick && dayRow >= 0) {
        emit m_bDay[dayRow]->returnPressed();
        return true;
    }
    // Events handled above are also passed on to ReportFrame's filter unless they were consumed.
    return shared::ReportFrame::eventFilter(watched, event);
}

void ParReportForm::StartDoubleClick()
{
    // A date range opens the calendar on the start box. A boolean range fills an empty box with
    // "True", and focus moves to Accept only if LeaveStart takes the value.
    if (m_range.order == Order::OtherField && m_range.type == db::FieldType::Date) {
        shared::ShowCalendar(m_start->text(), m_start, services());
        m_finish->setFocus();
        return;
    }
    if (m_range.order == Order::OtherField && m_range.type == db::FieldType::Boolean) {
        if (m_start->text().trimmed().isEmpty())
            m_start->setText(QStringLiteral("True"));
        if (LeaveStart())
            m_accept->setFocus();
        return;
    }
    if (m_range.order == Order::Envelope)
        m_start->setText(shared::FormatEnvelope(m_start->text()));
}

void ParReportForm::FinishDoubleClick()
{
    if (m_range.order == Order::OtherField && m_range.type == db::FieldType::Date) {
        // The finish date starts from the start date before the calendar opens.
        m_finish->setText(m_start->text());
        shared::ShowCalendar(m_finish->text(), m_finish, services());
        return;
    }
    if (m_range.order == Order::Envelope)
        m_finish->setText(shared::FormatEnvelope(m_finish->text()));
    // For a currency range the focus stays in the finish box.
    if (m_range.type != db::FieldType::Currency)
        m_accept->setFocus();
}

} // namespace vestrel::parish
