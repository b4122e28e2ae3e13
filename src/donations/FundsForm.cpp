/*
 * A dialog lays out the 36 fund codes beside their name boxes in three columns of twelve, fills
 * the names from the parish database's Funds table, and lets the user rename a fund or pick one.
 * The constructor builds the widgets, opens the database through Load and centres the form;
 * eventFilter handles focus, arrows and Enter for every box. Leaving a name box and accept() both
 * go through UpdateFund, which writes only boxes m_shown marks as changed and passes the name they
 * showed to RenameFund. The chosen fund follows the name box that last had the focus, and accept
 * hands its code to the Answer given to OpenForm.
 */
#include "donations/FundsForm.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "donations/rules/FundCodes.h"
#include "shared/DialogParts.h"
#include "shared/WindowHelpers.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/DataControl.h"
#include "ui/Twips.h"
#include "ui/TypingLimit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vestrel::donations {

namespace {

// Measures are twips, turned into pixels by ui::TwipsRect; twelve rows for kFunds of 36 give the
// three columns built below.
constexpr int kRows = 12;
constexpr int kColumnWidth = 2760;
constexpr int kRowHeight = 285;
constexpr int kTop = 480;

} // namespace

FundsForm::FundsForm(const ui::Services &services, const QString &parishPath, QWidget *parent)
    : PickerDialog(services, parent)
{
    BuildForm();
    SetHelpContextID(1101);
    Load(parishPath);
    shared::CentreForm(*this, services.screen);
}

void FundsForm::BuildForm()
{
    // 480 + 12 * 285 + 180 puts the buttons at 4080, under the last row; the form is 8520 wide and
    // 4680 high.
    const int buttonsTop = kTop + kRows * kRowHeight + 180;
    shared::FixedDialog(this, QStringLiteral("FundsForm"), QStringLiteral("Parish Funds"),
                        3 * kColumnWidth + 240, buttonsTop + 600);
    ui::SetBackColor(this, ui::kTeal);

    for (int column = 0; column < 3; ++column) {
        const int left = 120 + column * kColumnWidth;
        auto *code = new QLabel(QStringLiteral("Code"), this);
        code->setGeometry(ui::TwipsRect(left, kTop - 270, 600, 240));
        auto *name = new QLabel(QStringLiteral(" Fund Name"), this);
        name->setGeometry(ui::TwipsRect(left + 600, kTop - 270, 1800, 240));
        for (QLabel *label : {code, name})
            ui::SetForeColor(label, ui::kWhite);
    }
    const QStringList &codes = FundCodes();
    for (int i = 0; i < kFunds; ++i) {
        // Boxes fill each column top to bottom: box 13 lands in column 1 (left 2880), row 1 (top
        // 765).
        const int left = 120 + (i / kRows) * kColumnWidth;
        const int top = kTop + (i % kRows) * kRowHeight;
        auto *code = ui::NameMember(new QLineEdit(this), QStringLiteral("TextCode"), i);
        code->setGeometry(ui::TwipsRect(left, top, 600, kRowHeight));
        code->setText(QStringLiteral("  ") + codes[i]);
        code->setReadOnly(true);
        // Code boxes are read-only and never focused; eventFilter sends their clicks and keys to
        // the name box of the same row.
        code->setFocusPolicy(Qt::NoFocus);
        code->installEventFilter(this);
        m_textCode[i] = code;

        auto *name = ui::NameMember(new QLineEdit(this), QStringLiteral("TextName"), i);
        name->setGeometry(ui::TwipsRect(left + 600, top, 2040, kRowHeight));
        // The boxes of D to I take any length: the table refuses more than 20 characters when saving.
        if (i < 4 || i > 9)
            ui::SetTypingLimit(name, 19);
        name->installEventFilter(this);
        m_textName[i] = name;
    }

    // Half the form's width, 4260; the three 1050-wide buttons start at 2610, 3735 and 4860.
    const int middle = (3 * kColumnWidth + 240) / 2;
    auto *acceptButton =
        shared::CommandButton(this, QStringLiteral("AcceptButton"), QStringLiteral("&Accept"),
                              ui::TwipsRect(middle - 1650, buttonsTop, 1050, 375));
    auto *cancelButton =
        shared::CommandButton(this, QStringLiteral("CancelButton"), QStringLiteral("&Cancel"),
                              ui::TwipsRect(middle - 525, buttonsTop, 1050, 375));
    auto *helpButton = shared::CommandButton(this, QStringLiteral("HelpButton"), QStringLiteral("&Help"),
                                             ui::TwipsRect(middle + 600, buttonsTop, 1050, 375));
    for (QPushButton *button : {acceptButton, cancelButton, helpButton})
        button->setFocusPolicy(Qt::NoFocus); // the chosen fund is the name box that last had the focus
    connect(acceptButton, &QPushButton::clicked, this, &FundsForm::accept);
    connect(cancelButton, &QPushButton::clicked, this, &FundsForm::reject);
    connect(helpButton, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // Focus given to the dialog goes to the regular fund's name box.
    setFocusProxy(m_textName[0]);
}

void FundsForm::Load(const QString &parishPath)
{
    try {
        // An error from opening the database or adding the missing funds is shown and m_loaded
        // stays false, so UpdateFund then writes nothing.
        m_parish = db::DBEngine::Workspaces(0).OpenDatabase(parishPath);
        AddMissingFunds(m_parish);
        // Runs while m_loaded is still false, so every box is shown fresh rather than kept as
        // typed.
        ShowNames();
        m_loaded = true;
        // The regular fund is the one chosen until another name box takes the focus.
        NameGotFocus(0);
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
    }
}

void FundsForm::ShowNames()
{
    const QStringList &codes = FundCodes();
    std::array<QVariant, kFunds> names;
    db::Recordset funds = m_parish.OpenRecordset(QStringLiteral("Funds"), db::RecordsetType::Table);
    // Each row fills the box of its code; rows of other codes have no box.
    for (; !funds.Eof(); funds.MoveNext()) {
        // indexOf gives -1 for a code that is not in FundCodes, and such a row is skipped.
        const int index = static_cast<int>(codes.indexOf(funds.Field("Code").ToString()));
        if (index >= 0)
            names[static_cast<size_t>(index)] = funds.Field("Name").Value();
    }
    for (int i = 0; i < kFunds; ++i) {
        QLineEdit *box = m_textName[static_cast<size_t>(i)];
        // On a reload after a refused save, a box the user typed into keeps its text while the
        // name now in the table becomes its stored value, so the next save writes onto that name.
        if (m_loaded && m_shown.Changed(box))
            m_shown.StoredNow(box, names[static_cast<size_t>(i)]);
        else
            m_shown.Show(box, names[static_cast<size_t>(i)]); // shown from its start
    }
    // Refreshed because the focused box may now show another name.
    if (m_focused >= 0)
        m_chosenFundName = m_textName[static_cast<size_t>(m_focused)]->text();
}

void FundsForm::OpenForm(Answer ReturnForm)
{
    m_answer = std::move(ReturnForm);
    ExpectAnswer();
}

int FundsForm::IndexOf(const QObject *box) const
{
    // Either box of a row gives that row's index; any other watched object gives -1 and goes to
    // PickerDialog.
    for (int i = 0; i < kFunds; ++i) {
        if (box == m_textName[i] || box == m_textCode[i])
            return i;
    }
    return -1;
}

void FundsForm::NameGotFocus(int index)
{
    QLineEdit *box = m_textName[index];
    // White on navy marks the chosen row; FocusOut sets black on white again.
    ui::SetColours(box, ui::kWhite, ui::kNavy);
    m_focused = index;
    m_chosenFundName = box->text();
    m_chosenFundCode = FundCodes()[index];
}

void FundsForm::MoveTo(int index)
{
    // Wraps around: up from 0 goes to (−1 + 36) % 36 = 35, down from 35 goes to 0.
    m_textName[(index + kFunds) % kFunds]->setFocus();
}

bool FundsForm::UpdateFund(int Index)
{
    // An index out of range, a form that did not load and an unchanged box all count as success,
    // so accept goes on to the next box.
    if (Index < 0 || Index >= kFunds || !m_loaded || !m_shown.Changed(m_textName[Index]))
        return true;
    QLineEdit *box = m_textName[Index];
    const QString name = box->text();
    try {
        RenameFund(m_parish, FundCodes()[Index], name, m_shown.Stored(box));
        // Noted as shown, so a second accept does not write the same name again.
        m_shown.Note(box, name);
        if (Index == m_focused)
            m_chosenFundName = name;
        return true;
    } catch (const db::EngineError &error) {
        // Any other engine error is shown as a write error and stops the caller.
        if (!error.Is(db::ErrorNumber::RecordChanged)) {
            services().boxes.Error(ui::WriteErrorText(error));
            return false;
        }
    }
    // Only RecordChanged reaches here: the user is told, the names are reloaded with the typing
    // kept, and false keeps the dialog open.
    const QString code = FundCodes()[Index];
    services().boxes.Show(
        (code == kRegularFund ? QStringLiteral("The regular fund") : QStringLiteral("Fund ") + code) +
            QStringLiteral(" was renamed on another computer while this window was open, so "
                           "your name for it was not saved. The funds are shown as they now "
                           "stand, with what you typed kept: accept again to save that."),
        QStringLiteral("Parish Funds"), ui::MsgIcon::Exclamation);
    try {
        ShowNames();
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
    }
    return false;
}

bool FundsForm::eventFilter(QObject *watched, QEvent *event)
{
    const int index = IndexOf(watched);
    if (index < 0)
        return PickerDialog::eventFilter(watched, event);
    if (watched == m_textCode[index]) {
        // The code boxes only point at their row's name.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
            m_textName[index]->setFocus();
            return true;
        }
        return false;
    }
    QLineEdit *box = m_textName[index];
    switch (event->type()) {
    case QEvent::FocusIn:
        NameGotFocus(index);
        break;
    case QEvent::FocusOut:
        ui::SetColours(box, ui::kBlack, ui::kWhite);
        // The colours are reset on every focus loss, but the save runs only when ui::LeavesField
        // accepts the event; its result is dropped here, since a refused name stays changed and
        // accept tries it again.
        if (ui::LeavesField(static_cast<QFocusEvent *>(event)))
            UpdateFund(index);
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Up) {
            MoveTo(index - 1);
            return true;
        }
        if (key->key() == Qt::Key_Down) {
            MoveTo(index + 1);
            return true;
        }
        if (ui::IsEnterKey(key->key())) {
            accept();
            return true;
        }
        // Only a key typed into an empty box goes to ui::TypeCapital, whose result decides whether
        // the key is consumed.
        if (box->text().isEmpty())
            return ui::TypeCapital(box, key);
        break;
    }
    default:
        break;
    }
    return false;
}

bool FundsForm::PreviewKey(QKeyEvent *event)
{
    // Page Down accepts and Escape cancels before the focused box sees the key.
    if (event->key() == Qt::Key_PageDown) {
        accept();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

void FundsForm::accept()
{
    // Every name typed over is saved, also one whose save was refused as its box was left.
    for (int i = 0; i < kFunds; ++i)
        if (!UpdateFund(i))
            return;
    // Checked after the saves, so a name just typed into the chosen box counts.
    if (m_chosenFundName.isEmpty()) {
        services().boxes.Show(QStringLiteral("You have selected an empty fund."),
                              QStringLiteral("Entry Error"), ui::MsgIcon::Information);
        return;
    }
    const QString code = m_chosenFundCode;
    Finish(
        [&] {
            // OpenForm may never have been called, leaving no Answer to call.
            if (m_answer)
                m_answer(code);
        },
        QDialog::Accepted);
}

void FundsForm::reject()
{
    // An empty action: the Answer is not called on Cancel.
    Finish([] {}, QDialog::Rejected);
}

} // namespace vestrel::donations
