/*
 * The form letter dialog: a date, a salutation word and style, and the letter's body. Ask builds
 * the dialog, and OpenForm fills the choices and reads the body from the System table of the
 * system database into m_letter. Close stores the body again when it was changed. It then gives
 * the caller an Answer with the date, the salutation word and the chosen style's index, and closes
 * the dialog. Any close that fails to store the body keeps the dialog open.
 */
#include "parish/FormLetter.h"

#include "db/DBEngine.h"
#include "db/Database.h"
#include "db/EngineError.h"
#include "db/Formats.h"
#include "shared/DialogParts.h"
#include "startup/AppState.h"
#include "startup/SystemDb.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vestrel::parish {

using shared::Caption;

FormLetter::FormLetter(const startup::AppState &state, const ui::Services &services, QWidget *parent)
    : ui::FormDialog(services, parent), m_state(state)
{
    // All sizes and places are in twips through TwipsRect.
    shared::FixedDialog(this, QStringLiteral("FormLetter"), QStringLiteral("Form Letter"), 8220, 6165);
    Caption(this, QStringLiteral("Label1(2)"), QStringLiteral("Date:"), ui::TwipsRect(240, 270, 600, 255));
    m_txtDate = new QLineEdit(this);
    m_txtDate->setObjectName(QStringLiteral("txtDate"));
    m_txtDate->setGeometry(ui::TwipsRect(900, 240, 3000, 315));
    Caption(this, QStringLiteral("Label1(1)"), QStringLiteral("Salutation"),
            ui::TwipsRect(240, 690, 1500, 255));
    // The salutation word starts as "Dear" and can be edited.
    m_txtDear = new QLineEdit(QStringLiteral("Dear"), this);
    m_txtDear->setObjectName(QStringLiteral("txtDear"));
    m_txtDear->setGeometry(ui::TwipsRect(240, 960, 1500, 315));
    m_cboSalutation = new QComboBox(this);
    m_cboSalutation->setObjectName(QStringLiteral("cboSalutation"));
    m_cboSalutation->setGeometry(ui::TwipsRect(1860, 960, 4500, 315));
    Caption(this, QStringLiteral("Label1(0)"), QStringLiteral("Body of the Form Letter"),
            ui::TwipsRect(240, 1410, 3000, 255));
    m_contents = new QPlainTextEdit(this);
    m_contents->setObjectName(QStringLiteral("Contents"));
    m_contents->setGeometry(ui::TwipsRect(240, 1680, 7620, 3600));
    auto *close = shared::CommandButton(this, QStringLiteral("CloseButton"), QStringLiteral("&Close"),
                                        ui::TwipsRect(3420, 5460, 1335, 420));
    connect(close, &QPushButton::clicked, this, &FormLetter::Close);
}

bool FormLetter::OpenForm(Caller src, AnswerFn answer)
{
    m_src = src;
    m_answer = std::move(answer);
    m_cboSalutation->clear();
    // Every caller gets the first three styles. Parishioners also get two spouse styles, and the
    // index of the chosen style is what the answer carries.
    m_cboSalutation->addItems({QStringLiteral("Salutation"), QStringLiteral("First Name"),
                               QStringLiteral("First Name + Last Name")});
    if (src == Caller::Parishioners)
        m_cboSalutation->addItems({QStringLiteral("First Name and Spouse First Name"),
                                   QStringLiteral("First Name + Last Name and Spouse + Last Name")});
    m_cboSalutation->setCurrentIndex(0);
    // The date is today by the services' clock, in the long date format, and can be edited.
    m_txtDate->setText(db::FormatLongDate(services().clock.Today()));
    try {
        // The body comes from the Letter field of the System table's first row. An empty table
        // gives a null value.
        const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(m_state.SystemDbPath());
        const db::Recordset row = system.OpenRecordset(QStringLiteral("System"), db::RecordsetType::Table);
        m_letter.Show(m_contents, row.Eof() ? QVariant() : row.Field("Letter").Value());
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        // false makes Ask skip showing the dialog.
        return false;
    }
    return true;
}

void FormLetter::Ask(const ui::Services &services, const startup::AppState &state, Caller src,
                     AnswerFn answer, QWidget *parent)
{
    FormLetter form(state, services, parent);
    // The dialog is a local, so it lives exactly as long as the modal run.
    if (form.OpenForm(src, std::move(answer)))
        services.modal.Run(form);
}

void FormLetter::Close()
{
    // The body is stored again only when it was changed, so a letter read with CR LF, no-break spaces or
    // none at all stays as it is.
    const std::optional<QVariant> letter = m_letter.Written(m_contents);
    try {
        if (letter)
            startup::SaveFormLetter(m_state.SystemDbPath(), *letter, m_letter.Stored(m_contents));
    } catch (const db::EngineError &e) {
        // The letter stays on screen, so nothing typed is lost.
        if (!e.Is(db::ErrorNumber::RecordChanged)) {
            services().boxes.Error(e.Description());
            return;
        }
        // On RecordChanged, the user is warned. The letter now stored is then read into m_letter
        // through StoredNow, so that the next Close compares against it and writes the user's text
        // in its place.
        services().boxes.Show(QStringLiteral("The form letter was changed on another computer while this "
                                             "window was open, so yours was not stored. Close again to store "
                                             "yours in its place."),
                              QStringLiteral("Form Letter"), ui::MsgIcon::Exclamation);
        try {
            const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(m_state.SystemDbPath());
            const db::Recordset row =
                system.OpenRecordset(QStringLiteral("System"), db::RecordsetType::Table);
            m_letter.StoredNow(m_contents, row.Eof() ? QVariant() : row.Field("Letter").Value());
        } catch (const db::EngineError &again) {
            services().boxes.Error(again.Description());
        }
        // Returning here keeps the dialog open, with no answer given.
        return;
    }
    Answer answer;
    answer.date = m_txtDate->text();
    // For parishioners, an empty word gives an empty answer. Otherwise a space is put before the
    // word, so "Dear" becomes " Dear".
    answer.dear = m_src == Caller::Parishioners && m_txtDear->text().isEmpty()
                      ? QString()
                      : QStringLiteral(" ") + m_txtDear->text();
    // The style goes back as its index in text, for example "2" for "First Name + Last Name".
    answer.salutation = QString::number(m_cboSalutation->currentIndex());
    if (m_answer)
        m_answer(answer);
    // The caller gets its answer before the dialog closes as accepted.
    Unload(QDialog::Accepted);
}

} // namespace vestrel::parish
