#include "shared/SacSortForm.h"

#include "db/EngineError.h"
#include "shared/DialogParts.h"
#include "ui/ControlArray.h"
#include "ui/Twips.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace vestrel::shared {

namespace {

bool IsAcceptKey(int key)
{
    return ui::IsEnterKey(key) || key == Qt::Key_PageDown;
}

} // namespace

SacSortForm::SacSortForm(const ui::Services &services, QWidget *parent)
    : PickerDialog(services, parent), m_lister(&ReadTableFields)
{
    FixedDialog(this, QStringLiteral("SacSortForm"), QStringLiteral("Sorting Order"), 3045, 2370);
    SetHelpContextID(17);

    auto *acceptButton = CommandButton(this, QStringLiteral("AcceptButton"), QStringLiteral("&Accept"),
                                       ui::TwipsRect(240, 60, 795, 375));
    auto *helpButton = CommandButton(this, QStringLiteral("Helpbutton"), QStringLiteral("&Help"),
                                     ui::TwipsRect(1080, 60, 795, 375));
    auto *cancelButton = CommandButton(this, QStringLiteral("CancelButton"), QStringLiteral(" &Cancel"),
                                       ui::TwipsRect(1980, 60, 795, 375));
    connect(acceptButton, &QPushButton::clicked, this, &SacSortForm::accept);
    connect(helpButton, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(cancelButton, &QPushButton::clicked, this, &SacSortForm::reject);

    auto *frame = new QGroupBox(QStringLiteral("Sort By:"), this);
    frame->setObjectName(QStringLiteral("SortFrame"));
    frame->setGeometry(ui::TwipsRect(240, 540, 2535, 1395));
    const int tops[3] = {660, 960, 360}; // "Selected Field" stands first
    for (int i : {2, 0, 1}) {
        auto *option = ui::NameMember(new QRadioButton(frame), QStringLiteral("OptionSort"), i);
        // Close to the frame's edge, so the longest caption ("First Eucharist Date") clears it.
        option->move(ui::Px(240), ui::Px(tops[i]));
        option->installEventFilter(this);
        m_options[i] = option;
    }
    m_options[2]->setText(QStringLiteral("Selected Field"));
    connect(m_options[2], &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ShowFields();
    });
    // A click on the option already chosen brings back a list that was left without a choice.
    connect(m_options[2], &QRadioButton::clicked, this, [this] {
        if (m_options[2]->isChecked() && m_fields->isHidden() && m_fields->count() > 0)
            ShowFields();
    });

    m_fields = new QListWidget(this);
    m_fields->setObjectName(QStringLiteral("LstFields"));
    // It covers the two options below "Selected Field" whole, and its lower edge stays in sight.
    m_fields->setGeometry(ui::TwipsRect(480, 1140, 2295, 1170));
    m_fields->hide();
    m_fields->installEventFilter(this);
    // Only a click (or Enter) chooses: stepping through with the arrows does not.
    connect(m_fields, &QListWidget::itemClicked, this, &SacSortForm::ChooseField);

    OpenForm(0, QString(), QString());
}

void SacSortForm::OpenForm(int numFile, const QString &sTable, const QString &sacFile)
{
    ClearOptions();
    const SortCaptions captions = SortCaptionsFor(numFile);
    m_options[0]->setText(captions.name);
    m_options[1]->setText(captions.date);
    m_table = sTable;
    m_file = sacFile;
    m_chosenField.clear();
    m_fields->clear();
    m_fields->hide();
}

void SacSortForm::ClearOptions()
{
    for (QRadioButton *option : m_options)
        option->setAutoExclusive(false);
    for (QRadioButton *option : m_options)
        option->setChecked(false);
    for (QRadioButton *option : m_options)
        option->setAutoExclusive(true);
}

void SacSortForm::ShowFields()
{
    QStringList names;
    m_fields->clear();
    try {
        names = SortableFields(m_lister(m_file, m_table));
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return;
    }
    m_fields->addItems(names);
    m_fields->show();
    m_fields->raise();
    m_fields->setFocus();
}

void SacSortForm::ChooseField(QListWidgetItem *item)
{
    if (!item)
        return;
    m_chosenField = item->text();
    accept();
}

int SacSortForm::Choice() const
{
    if (m_options[0]->isChecked())
        return 0;
    if (m_options[1]->isChecked())
        return 1;
    if (m_options[2]->isChecked() && !m_chosenField.isEmpty())
        return 2;
    return -1;
}

bool SacSortForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_fields) {
        if (event->type() == QEvent::FocusOut) {
            m_fields->hide();
        } else if (event->type() == QEvent::KeyPress && IsAcceptKey(static_cast<QKeyEvent *>(event)->key())) {
            ChooseField(m_fields->currentItem());
            return true;
        }
        return false;
    }
    for (QRadioButton *option : m_options) {
        if (watched != option)
            continue;
        if (event->type() == QEvent::MouseButtonDblClick) {
            option->setChecked(true);
            accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && IsAcceptKey(static_cast<QKeyEvent *>(event)->key())) {
            accept();
            return true;
        }
    }
    return PickerDialog::eventFilter(watched, event);
}

void SacSortForm::accept()
{
    Unload(QDialog::Accepted);
}

void SacSortForm::reject()
{
    ClearOptions();
    m_chosenField.clear();
    Unload(QDialog::Rejected);
}

} // namespace vestrel::shared
