/*
 * Handles the toolbar, the calendar and fund pickers, switching between past-year and current-year
 * files, and the key and focus routing of the donation entry line. eventFilter sends key presses
 * to EntryKey and, when a focus change actually leaves a field, calls the matching handler such as
 * EnvelopeLeaves or NameBoxEntered. PastYearClick stores the chosen year and folder through
 * PutPastYear. ReportClick and CurrentYearClick read those two values, and CurrentYearClick and
 * ExitForm clear them. Clearing the name combo after any change of file makes the next use of the
 * name box reload its list from the open database.
 */
#include "donations/DonEntriesForm.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "donations/FundsForm.h"
#include "shared/CUI.h"
#include "shared/PastYearFlow.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/FirstKey.h"
#include "ui/Formats.h"
#include "ui/ToolTipController.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace vestrel::donations {

// Each command with a handler here is forwarded to it. Add, Edit, Find, Sort, Accept and Cancel
// deliberately do nothing on this form.
void DonEntriesForm::RunTool(shared::ToolCommand command)
{
    using enum shared::ToolCommand;
    switch (command) {
    case Delete:
        return DeleteClick();
    case NotePad:
        return NotepadClick();
    case Report:
        return ReportClick();
    case PastYear:
        return PastYearClick();
    case CurrentYear:
        return CurrentYearClick();
    case Help:
        return HelpClick();
    case Exit:
        return ExitForm();
    case Add:
    case Edit:
    case Find:
    case Sort:
    case Accept:
    case Cancel:
        return;
    }
}

// An empty date box is first given this week's Sunday so the calendar opens on a date. Date and
// fund are recomputed only when the calendar changed the text from m_lastDateText, which focus-in
// on the date box records.
void DonEntriesForm::CalendarClick()
{
    m_tips->Hide();
    if (m_dateBox->text().trimmed().isEmpty())
        m_dateBox->setText(ui::FormatDate(ThisWeeksSunday(services().clock.Today())));
    shared::ShowCalendar(m_dateBox->text(), m_dateBox, services());
    if (m_dateBox->text() != m_lastDateText) {
        m_lastDateText = m_dateBox->text();
        NewDateAndFund();
    }
    m_dateBox->setFocus();
}

// The picker lives in its own block, so it is destroyed before the fund list and batch fund are
// refreshed. The refresh runs even when the picker failed to load.
void DonEntriesForm::FundsClick()
{
    m_tips->Hide();
    {
        FundsForm picker(services(), m_parishPath, this);
        if (picker.Loaded()) {
            picker.OpenForm([this](const QString &code) { m_fundCode->setText(code); });
            // The box is cleared first, so after a closed picker it holds only a code written back
            // through the callback. When no code comes back, m_batchFund keeps its old value.
            m_fundCode->clear();
            services().modal.Run(picker);
            if (!m_fundCode->text().isEmpty())
                m_batchFund = m_fundCode->text();
        }
    }
    FillFundList();
    NewDateAndFund();
    ShowBatchFund();
    m_envelBox->setFocus();
}

// The Report button is visible only while a non-empty opener is set.
void DonEntriesForm::SetReportOpener(std::function<void(const QString &PastDir)> opener)
{
    m_openReports = std::move(opener);
    m_toolbar->Button(shared::ToolCommand::Report)->setVisible(bool(m_openReports));
}

// m_savedPastDir is empty unless a past year is open, because CurrentYearClick and ExitForm clear
// it.
void DonEntriesForm::ReportClick()
{
    if (m_openReports)
        m_openReports(m_savedPastDir);
}

void DonEntriesForm::NotepadClick()
{
    m_tips->Hide();
    shared::OpenNotepad(m_state, services());
}

void DonEntriesForm::HelpClick()
{
    ShowHelp();
}

// Called through the answer step of OpenPastYear to keep the year and folder the user chose.
void DonEntriesForm::PutPastYear(const QString &pYear, const QString &pDir)
{
    m_savedPastYear = pYear;
    m_savedPastDir = pDir;
}

void DonEntriesForm::PastYearClick()
{
    m_tips->Hide();
    // Every file of a posting is the past year's: its donations, families, pledges and weekly totals.
    QString path;
    db::Database past;
    shared::PastYearSteps steps;
    steps.answer = [this](const QString &year, const QString &folder) { PutPastYear(year, folder); };
    // The path is built from m_savedPastDir as it stands when this step runs. Both path and past
    // are captured by reference, so what it opens becomes visible after OpenPastYear returns.
    steps.open = [&] {
        path = m_savedPastDir + m_state.gParishDbFile;
        past = db::DBEngine::Workspaces(0).OpenDatabase(path);
    };
    steps.missingFile = [](const QString &year, const QString &folder) {
        return year + QStringLiteral(" Vestrel files do not exist in ") + folder;
    };
    steps.missingIcon = ui::MsgIcon::Information;
    steps.errorIcon = ui::MsgIcon::Information;
    // Any outcome other than Opened leaves the current database, path and toolbar untouched.
    if (shared::OpenPastYear(services(), this, m_state.gCurrentYear, m_state.gDataDir, steps) !=
        shared::PastYearOutcome::Opened)
        return;
    m_parish = past;
    m_parishPath = path;
    m_toolbar->ShowYear(m_savedPastYear, true);
    // An empty combo makes NameBoxEntered reload the donor names from the past file.
    m_combo1->clear();
    FillFundList();
    QDate sunday = ThisWeeksSunday(services().clock.Today());
    bool yearOk = false;
    // When the year text is not a number, the entry line starts on this week's Sunday.
    const int year = m_savedPastYear.toInt(&yearOk);
    if (yearOk)
        sunday = SundayInPastYear(sunday, year);
    StartOnSunday(sunday);
    m_lblPastFiles->setText(m_savedPastYear + QStringLiteral(" file"));
    m_lblPastFiles->show();
    NewDateAndFund();
}

void DonEntriesForm::CurrentYearClick()
{
    m_tips->Hide();
    // The past year stays the posting target until the current year's file has opened.
    if (!OpenParish(m_state.gDataDir + m_state.gParishDbFile, true,
                    QStringLiteral("The ") + m_savedPastYear + QStringLiteral(" files stay open.")))
        return;
    // This runs only after OpenParish succeeded, so a failed open leaves the past-year state and
    // its label in place.
    m_lblPastFiles->hide();
    m_savedPastYear.clear();
    m_savedPastDir.clear();
    m_state.gCurrentYear = services().settings.Read(QStringLiteral("CurrentYear"),
                                                    QString::number(services().clock.Today().year()));
    m_toolbar->ShowYear(QString(), false);
    m_combo1->clear();
    FillFundList();
    StartOnSunday(ThisWeeksSunday(services().clock.Today()));
    NewDateAndFund();
}

// The past-year state is cleared before Unload. Exited is emitted last, and the opener connects it
// to restore the main panel.
void DonEntriesForm::ExitForm()
{
    m_savedPastYear.clear();
    m_savedPastDir.clear();
    m_tips->SetCode(0);
    m_tips->Hide();
    Unload();
    emit Exited();
}

// Every key hides the tooltip, but only Escape is consumed. Escape cancels the address panel when
// focus is inside it, moves the grid to its blank row when the grid has focus, and otherwise
// closes the form.
bool DonEntriesForm::PreviewKey(QKeyEvent *event)
{
    m_tips->Hide();
    if (event->key() != Qt::Key_Escape)
        return false;
    QWidget *focus = focusWidget();
    if (m_addressPanel->isVisible() && focus && m_addressPanel->isAncestorOf(focus)) {
        CancelAddress();
        return true;
    }
    if (focus == m_donGrid) {
        // The row at m_grid.Entries() is the one past the last entry. Choosing it leaves the entry
        // line ready for a new gift.
        const QModelIndex blank = m_grid.index(m_grid.Entries(), 1);
        m_donGrid->setCurrentIndex(blank);
        ChooseRow(blank.row());
        return true;
    }
    ExitForm();
    return true;
}

// Returns true when the key is consumed. Keys not matched fall through to the address-box check
// and then to the widget.
bool DonEntriesForm::EntryKey(QObject *watched, QKeyEvent *key)
{
    const int k = key->key();
    if (watched == m_dateBox) {
        if (ui::IsEnterKey(k)) {
            DateBoxEnter();
            return true;
        }
        if (k == Qt::Key_Down) {
            DateBoxDown();
            return true;
        }
    } else if (watched == m_fundBox) {
        if (ui::IsEnterKey(k)) {
            m_envelBox->setFocus();
            return true;
        }
    } else if (watched == m_entryNo || watched == m_entryTotal) {
        // Every key but Tab and Backtab is swallowed, so these boxes can be passed through but not
        // typed into.
        return k != Qt::Key_Tab && k != Qt::Key_Backtab;
    } else if (watched == m_envelBox) {
        if (ui::IsEnterKey(k) || k == Qt::Key_Down) {
            m_amountBox->setFocus();
            return true;
        }
        if (k == Qt::Key_Up) {
            m_fundBox->setFocus();
            return true;
        }
        if (k == Qt::Key_Delete) {
            DeleteClick();
            return true;
        }
    } else if (watched == m_amountBox) {
        if (ui::IsEnterKey(k) || k == Qt::Key_Down) {
            SaveEntry();
            return true;
        }
        if (k == Qt::Key_Up) {
            m_envelBox->setFocus();
            return true;
        }
        // The first key typed at the start of the box replaces the old amount.
        ui::TypeFirstKey(m_amountBox, key, ui::FirstKey::Clear);
    } else if (watched == m_combo1 || watched == m_combo1->lineEdit()) {
        // Up and Down only set the flag; the combo still gets the key to move through the list.
        if (k == Qt::Key_Up || k == Qt::Key_Down)
            m_nameListMove = true;
        if (ui::IsEnterKey(k)) {
            ChooseName(NameListEntry());
            return true;
        }
        // Only the first letter typed into an empty name box is turned into a capital.
        if (m_combo1->currentText().isEmpty() && ui::TypesCharacter(key) && key->text().at(0).isLetter() &&
            key->text().at(0).isLower()) {
            m_combo1->lineEdit()->insert(key->text().toUpper());
            return true;
        }
    } else if (watched == m_donGrid) {
        if (ui::IsEnterKey(k)) {
            ChooseRow(m_donGrid->currentIndex().row());
            return true;
        }
        if (k == Qt::Key_Delete) {
            DeleteClick();
            return true;
        }
    }
    // All nine address boxes route their keys through AddressKey with their position.
    for (int i = 0; i < 9; ++i) {
        if (watched == m_addressBoxes[static_cast<std::size_t>(i)])
            return AddressKey(i, key);
    }
    return false;
}

// Returns true only for events fully handled here; everything else still reaches
// ModuleWindow::eventFilter. Focus handling runs only when ui::LeavesField accepts the focus
// event.
bool DonEntriesForm::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (EntryKey(watched, static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::FocusIn: {
        const auto *focus = static_cast<QFocusEvent *>(event);
        if (auto *tool = qobject_cast<QToolButton *>(watched)) {
            tool->setAutoRaise(true);
            break;
        }
        if (!ui::LeavesField(focus))
            break;
        // The date text on entry is what CalendarClick compares against to see whether the date
        // changed.
        if (watched == m_dateBox)
            m_lastDateText = m_dateBox->text();
        // The entry number and total boxes are never left with focus; it goes straight to the date
        // box.
        if (watched == m_entryNo || watched == m_entryTotal) {
            m_dateBox->setFocus();
            break;
        }
        // An amount without an envelope or a donor name has no one to belong to, so focus goes
        // back to the envelope box.
        if (watched == m_amountBox && m_envelBox->text().isEmpty() && m_donName->text().isEmpty()) {
            m_envelBox->setFocus();
            break;
        }
        if (watched == m_donName) {
            NameBoxEntered();
            break;
        }
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            shared::gHelper.onGotFocus(this, box, QStringLiteral("E"));
        break;
    }
    case QEvent::FocusOut: {
        const auto *focus = static_cast<QFocusEvent *>(event);
        if (auto *tool = qobject_cast<QToolButton *>(watched)) {
            tool->setAutoRaise(false);
            break;
        }
        if (!ui::LeavesField(focus))
            break;
        if (watched == m_dateBox) {
            DateBoxLeaves();
            break;
        }
        if (watched == m_fundBox) {
            FundListLeaves();
            break;
        }
        if (watched == m_envelBox) {
            EnvelopeLeaves();
            break;
        }
        // The combo and its line edit pass focus between themselves. The list is put away only
        // when focus goes outside both.
        if (watched == m_combo1 || watched == m_combo1->lineEdit()) {
            if (!m_combo1->isAncestorOf(QApplication::focusWidget()) &&
                QApplication::focusWidget() != m_combo1)
                NameListLeaves();
            break;
        }
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            shared::gHelper.onLostFocus(box);
        break;
    }
    case QEvent::MouseButtonPress:
        // The click is consumed even when no donor is shown and OpenAddressPanel returns without
        // opening the panel.
        if (watched == m_donAddress) {
            OpenAddressPanel();
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (watched == m_donGrid || watched == m_donGrid->viewport())
            m_tips->Hide();
        break;
    default:
        break;
    }
    return ModuleWindow::eventFilter(watched, event);
}

} // namespace vestrel::donations
