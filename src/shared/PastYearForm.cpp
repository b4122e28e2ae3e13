/*
 * A modal form that asks for a past year and the folder holding its files. The year starts as
 * DefaultPastYear of the current year, and the folder as DefaultPastYearFolder of the data folder
 * and that year. m_shownDefault and m_browsed decide when the folder text follows the year, and
 * Browse takes a folder from FileAssist. accept checks both boxes, and Reply passes them to the
 * receiver set by SetPastYear; reject passes two empty texts.
 */
#include "shared/PastYearForm.h"

#include "shared/DialogParts.h"
#include "shared/FileAssist.h"
#include "shared/PastYearRules.h"
#include "ui/Colours.h"
#include "ui/MessageBoxes.h"
#include "ui/Panel3D.h"
#include "ui/Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vestrel::shared {

namespace {

const QString kPastYear = QStringLiteral("Past Year");

QLineEdit *Box(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    return box;
}

} // namespace

PastYearForm::PastYearForm(const ui::Services &services, const QString &currentYear, const QString &dataDir,
                           QWidget *parent)
    : PickerDialog(services, parent), m_dataDir(dataDir)
{
    FixedDialog(this, QStringLiteral("PastYearForm"), QStringLiteral("Past Year Files"), 3660, 2205);

    auto *heading = new ui::Panel3D(QStringLiteral("Past Year Files"), this);
    heading->setObjectName(QStringLiteral("SSPanel1"));
    heading->setGeometry(ui::TwipsRect(480, 120, 2655, 435));
    auto *yearLabel = new QLabel(QStringLiteral("Year:"), this);
    yearLabel->setObjectName(QStringLiteral("Label1"));
    yearLabel->move(ui::Px(420), ui::Px(900));
    m_year = Box(this, QStringLiteral("PastYear"), ui::TwipsRect(960, 840, 2295, 285));
    auto *pathLabel = new QLabel(QStringLiteral("Path:"), this);
    pathLabel->setObjectName(QStringLiteral("Label2"));
    pathLabel->move(ui::Px(420), ui::Px(1200));
    m_dir = Box(this, QStringLiteral("PastDir"), ui::TwipsRect(960, 1140, 2295, 285));
    m_year->installEventFilter(this);
    m_dir->installEventFilter(this);

    auto *acceptButton = CommandButton(this, QStringLiteral("AcceptButton"), QStringLiteral("&Accept"),
                                       ui::TwipsRect(360, 1680, 855, 375));
    auto *browseButton = CommandButton(this, QStringLiteral("BrowseButton"), QStringLiteral("&Browse"),
                                       ui::TwipsRect(1410, 1680, 855, 375));
    auto *cancelButton = CommandButton(this, QStringLiteral("CancelButton"), QStringLiteral("&Cancel"),
                                       ui::TwipsRect(2400, 1680, 855, 375));
    connect(acceptButton, &QPushButton::clicked, this, &PastYearForm::accept);
    connect(browseButton, &QPushButton::clicked, this, &PastYearForm::Browse);
    connect(cancelButton, &QPushButton::clicked, this, &PastYearForm::reject);

    // The year is filled in first, because the folder proposal is built from it.
    m_year->setText(DefaultPastYear(currentYear));
    ShowDefaultFolder();
}

// Must be called before the form runs so that Reply has a receiver.
void PastYearForm::SetPastYear(Answer ReturnForm)
{
    m_answer = std::move(ReturnForm);
    ExpectAnswer();
}

void PastYearForm::ShowDefaultFolder()
{
    // The proposal is kept so that accept can tell whether the path box still holds it.
    m_shownDefault = DefaultPastYearFolder(m_dataDir, m_year->text().trimmed());
    m_dir->setText(m_shownDefault);
}

bool PastYearForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_year || watched == m_dir) {
        auto *box = static_cast<QLineEdit *>(watched);
        if (event->type() == QEvent::FocusIn) {
            if (box == m_dir) {
                // Until a folder has been browsed, every entry into the path box replaces its text
                // with the proposal for the year now in the year box.
                if (!m_browsed)
                    ShowDefaultFolder();
                m_dir->end(false);
            }
            ui::ShowFocus(box, true);
        } else if (event->type() == QEvent::FocusOut) {
            ui::ShowFocus(box, false);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // PageDown accepts from either box, and Enter accepts from the path box. Enter or Down
            // in the year box and Up in the path box move between the boxes. Returning true
            // consumes the key.
            if (key == Qt::Key_PageDown || (box == m_dir && ui::IsEnterKey(key))) {
                accept();
                return true;
            }
            if (box == m_year && (key == Qt::Key_Down || ui::IsEnterKey(key))) {
                m_dir->setFocus();
                return true;
            }
            if (box == m_dir && key == Qt::Key_Up) {
                m_year->setFocus();
                return true;
            }
        }
        return false;
    }
    return PickerDialog::eventFilter(watched, event);
}

void PastYearForm::Browse()
{
    m_dir->setFocus();
    // Covers a path box that already had the focus, since it gets no FocusIn from the setFocus
    // above.
    if (!m_browsed)
        ShowDefaultFolder();
    m_dir->setText(FileAssist::ChooseFolder(services(), this));
    // A cancelled browse leaves the box empty and m_browsed false, so the next entry into the box
    // brings the proposal back.
    m_browsed = !m_dir->text().isEmpty();
}

bool PastYearForm::CheckYear()
{
    // What counts as valid is left to IsValidPastYear. A rejected year keeps the form open with
    // the focus on the year box.
    if (IsValidPastYear(m_year->text()))
        return true;
    services().boxes.Show(QStringLiteral("Invalid year."), kPastYear, ui::MsgIcon::Exclamation);
    m_year->setFocus();
    return false;
}

// Checks in order: a year is given, the year is valid, the proposal is refreshed, a folder is
// given. Each failure shows a message and focuses the box concerned. A path typed over the
// proposal no longer equals m_shownDefault, so the refresh leaves it alone.
void PastYearForm::accept()
{
    if (m_year->text().trimmed().isEmpty()) {
        services().boxes.Show(QStringLiteral("Enter past year."), kPastYear, ui::MsgIcon::Information);
        m_year->setFocus();
        return;
    }
    if (!CheckYear())
        return;
    // A folder proposed for an earlier year follows the year now in the box.
    if (!m_browsed && m_dir->text() == m_shownDefault)
        ShowDefaultFolder();
    if (m_dir->text().trimmed().isEmpty()) {
        services().boxes.Show(QStringLiteral("Enter past year files location."), kPastYear,
                              ui::MsgIcon::Information);
        m_dir->setFocus();
        return;
    }
    // The year and folder go out as typed, without trimming.
    Reply(m_year->text(), m_dir->text(), QDialog::Accepted);
}

void PastYearForm::reject()
{
    Reply(QString(), QString(), QDialog::Rejected);
}

void PastYearForm::Reply(const QString &year, const QString &folder, int result)
{
    // The receiver is called only when SetPastYear set one.
    Finish(
        [&] {
            if (m_answer)
                m_answer(year, folder);
        },
        result);
}

} // namespace vestrel::shared
