#include "shared/RecordFrame.h"

#include "shared/CUI.h"
#include "startup/AppState.h"
#include "ui/ControlArray.h"
#include "ui/DataControl.h"
#include "ui/HoverFocus.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"
#include "ui/ToolTipController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace vestrel::shared {

namespace {

// The tip codes of the toolbar's and the edit bar's buttons (the pick-list delete has code 15).
constexpr int kHelpTip = 6;
constexpr int kPLDeleteTip = 15;
const struct
{
    const char *button;
    int code;
} kTipButtons[] = {
    {"AddButton", 1},       {"DeleteButton", 2},       {"EditButton", 3},
    {"FindButton", 4},      {"SortButton", 5},         {"HelpButton", kHelpTip},
    {"ExitButton", 7},      {"ReportButton", 8},       {"CalendarButton", 9},
    {"SpCharButton", 10},   {"NotePadButton(0)", 11},  {"NotePadButton(1)", 12},
    {"PastYearButton", 13}, {"CurrentYearButton", 14}, {"PLDeleteButton", kPLDeleteTip},
    {"TransferButton", 16}, {"CertificateButton", 17},
};

constexpr char kFocusMark[] = "QToolButton { border: 2px solid #000080; }";

} // namespace

// Hovering a button starts its tip; the plain surfaces of the form hide it. On the one-panel forms a
// hover also gives the button the focus, in view mode only: while a record is typed a mouse move must not
// run a field's leaving checks or close its list.
void RecordFrame::ReadyToolbar()
{
    for (const auto &tip : kTipButtons) {
        if (tip.code == kHelpTip && !m_traits.hoverTakesFocus)
            continue;
        if (QWidget *button = Named(QString::fromLatin1(tip.button))) {
            m_tips->WatchButton(button, tip.code);
            if (m_traits.hoverTakesFocus && tip.code != kPLDeleteTip)
                button->installEventFilter(this);
        }
    }
    m_tips->WatchHider(this);
    for (QWidget *surface : {m_toolBar, m_editBar, static_cast<QWidget *>(m_title), m_pickListPanel})
        m_tips->WatchHider(surface);
    if (QWidget *area = Named(m_traits.tipRecordArea))
        m_tips->WatchHider(area);
    if (m_traits.hoverTakesFocus) {
        connect(m_tips, &ui::ToolTipController::MovedOver, this, [this](int code, QWidget *button) {
            if (code != kPLDeleteTip && m_recordMode == ViewMode && button->isEnabled() &&
                button->isVisibleTo(this))
                ui::FocusOnHover(button);
        });
    }
}

bool RecordFrame::MarkFocus(QObject *watched, QEvent *event)
{
    if (!m_traits.hoverTakesFocus || (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut))
        return false;
    auto *button = qobject_cast<QToolButton *>(watched);
    if (!button || button == m_plDelete)
        return false;
    const bool focused = event->type() == QEvent::FocusIn;
    button->setProperty("FocusMark", focused ? 2 : 1);
    button->setStyleSheet(focused ? QString::fromLatin1(kFocusMark) : QString());
    return false;
}

bool RecordFrame::PreviewKey(QKeyEvent *event)
{
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (event->key() == Qt::Key_Escape) {
        HideTip();
        EscapeKey();
        return true;
    }
    if (event->key() == Qt::Key_F3) {
        HideTip();
        return SwitchPage();
    }
    return HandleToolbarKey(event->key());
}

void RecordFrame::EscapeKey()
{
    switch (m_recordMode) {
    case FindMode:
        LstCancelClick();
        break;
    case ViewMode:
        ExitForm();
        return;
    default:
        CancelRecord();
        break;
    }
    if (m_traits.escapeFocusesAdd)
        FocusAddButton();
}

bool RecordFrame::HandleToolbarKey(int key)
{
    HideTip();
    if (m_recordMode != ViewMode) {
        switch (key) {
        case Qt::Key_F4:
            if (Editing())
                ListOnOffClick();
            return true;
        case Qt::Key_F5:
            if (PLDeleteShown())
                PLDeleteClick();
            return true;
        case Qt::Key_PageDown: {
            QWidget *focused = QApplication::focusWidget();
            if (qobject_cast<QLineEdit *>(focused) && focused != m_findCombo->LineEdit())
                shared::gHelper.onLostFocus(focused);
            if (!m_lstAccept->isHidden())
                LstAcceptClick();
            else if (!m_editBar->isHidden())
                AcceptRecord();
            if (m_recordMode == ViewMode && !m_toolBar->isHidden())
                FocusAddButton();
            return true;
        }
        default:
            return false;
        }
    }
    switch (key) {
    case Qt::Key_PageUp:
        m_data1->MovePrevious();
        return true;
    case Qt::Key_PageDown:
        m_data1->MoveNext();
        return true;
    case Qt::Key_F4:
        AddRecord();
        return true;
    case Qt::Key_F5:
        if (PLDeleteShown())
            PLDeleteClick();
        else if (!m_deleteButton->isHidden())
            DeleteRecord();
        return true;
    case Qt::Key_F6:
        EditRecord();
        return true;
    case Qt::Key_F7:
        FindClick();
        return true;
    case Qt::Key_F8:
        SortClick();
        return true;
    case Qt::Key_F9:
        ReportClick();
        return true;
    case Qt::Key_F10:
        if (!m_currentYearButton->isHidden())
            CurrentYearClick();
        else if (!m_pastYearButton->isHidden())
            PastYearClick();
        return true;
    case Qt::Key_F11:
        if (!m_transferButton->isHidden())
            TransferRecords();
        else
            CertificateClick();
        return true;
    default:
        return false;
    }
}

void RecordFrame::SetReportOpener(ReportOpener opener)
{
    m_openReports = std::move(opener);
    m_reportButton->setEnabled(static_cast<bool>(m_openReports));
}

QString RecordFrame::ShownFolder() const
{
    return m_savedPastDir.isEmpty() ? m_state.gDataDir : m_savedPastDir;
}

void RecordFrame::ReportClick()
{
    HideTip();
    if (m_recordMode != ViewMode || !m_openReports || !RequireRecords())
        return;
    const auto id =
        static_cast<qint16>(m_data1->HasCurrent() ? m_data1->Field(QStringLiteral("ID")).ToInt() : 0);
    m_openReports(m_traits.table, ShownFolder(), id,
                  ApplicantView() ? RecordView::Applicants : RecordView::Register);
}

} // namespace vestrel::shared
