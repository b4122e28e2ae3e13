#include "parish/SortForm.h"

#include "db/EngineError.h"
#include "shared/DialogParts.h"
#include "shared/SacSortForm.h"
#include "shared/WindowHelpers.h"
#include "ui/ControlArray.h"
#include "ui/Twips.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace vestrel::parish {

namespace {

bool IsAcceptKey(int key)
{
    return ui::IsEnterKey(key) || key == Qt::Key_PageDown;
}

const char *const kFields[] = {"Last Name", "Envelope", "ID", "Street Name"};

} // namespace

SortForm::SortForm(const ui::Services &services, const QString &parishPath, QWidget *parent)
    : PickerDialog(services, parent), m_parishPath(parishPath), m_lister(&shared::ReadTableFields)
{
    shared::FixedDialog(this, QStringLiteral("SortForm"), QStringLiteral("Sorting Order"), 2760, 2955);
    SetHelpContextID(17);

    auto *acceptButton = shared::CommandButton(this, QStringLiteral("AcceptButton"),
                                               QStringLiteral("&Accept"), ui::TwipsRect(120, 60, 795, 375));
    auto *helpButton = shared::CommandButton(this, QStringLiteral("HelpButton"), QStringLiteral("&Help"),
                                             ui::TwipsRect(960, 60, 795, 375));
    auto *cancelButton = shared::CommandButton(this, QStringLiteral("CancelButton"),
                                               QStringLiteral("&Cancel"), ui::TwipsRect(1800, 60, 795, 375));
    connect(acceptButton, &QPushButton::clicked, this, &SortForm::accept);
    connect(helpButton, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(cancelButton, &QPushButton::clicked, this, &SortForm::reject);

    auto *frame = new QGroupBox(QStringLiteral("Sort By:"), this);
    frame->setObjectName(QStringLiteral("SortFrame"));
    frame->setGeometry(ui::TwipsRect(120, 540, 2475, 2235));
    const char *captions[] = {"Last Name", "Envelope", "ID Number", "Street Name", "Selected Field"};
    // "Selected Field" stands first, the fixed fields below it.
    const int tops[] = {660, 1020, 1380, 1740, 300};
    for (int i = 0; i < 5; ++i) {
        auto *option = ui::NameMember(new QRadioButton(QString::fromLatin1(captions[i]), frame),
                                      QStringLiteral("OptionSort"), i);
        option->move(ui::Px(240), ui::Px(tops[i]));
        option->installEventFilter(this);
        m_options[static_cast<size_t>(i)] = option;
    }
    connect(m_options[4], &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ShowFields();
    });
    connect(m_options[4], &QRadioButton::clicked, this, [this] {
        if (m_options[4]->isChecked() && m_fields->isHidden() && m_fields->count() > 0)
            ShowFields();
    });

    m_fields = new QListWidget(this);
    m_fields->setObjectName(QStringLiteral("lstFields"));
    // Over the lower options, below "Selected Field".
    m_fields->setGeometry(ui::TwipsRect(360, 1140, 2115, 1560));
    m_fields->setSortingEnabled(true);
    m_fields->hide();
    m_fields->installEventFilter(this);
    // Only a click (or Enter) chooses: stepping through with the arrows does not.
    connect(m_fields, &QListWidget::itemClicked, this, &SortForm::ChooseField);
    shared::CentreForm(*this, services.screen);
}

void SortForm::ClearOptions()
{
    for (QRadioButton *option : m_options)
        option->setAutoExclusive(false);
    for (QRadioButton *option : m_options)
        option->setChecked(false);
    for (QRadioButton *option : m_options)
        option->setAutoExclusive(true);
}

void SortForm::ShowFields()
{
    m_fields->clear();
    try {
        m_fields->addItems(shared::SortableFields(m_lister(m_parishPath, QStringLiteral("Parishioners"))));
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return;
    }
    m_fields->show();
    m_fields->raise();
    m_fields->setFocus();
}

void SortForm::ChooseField(QListWidgetItem *item)
{
    if (!item)
        return;
    m_chosenField = item->text();
    accept();
}

bool SortForm::Chosen() const
{
    for (const QRadioButton *option : m_options)
        if (option->isChecked())
            return true;
    return false;
}

QString SortForm::Field() const
{
    for (int i = 0; i < 4; ++i)
        if (m_options[static_cast<size_t>(i)]->isChecked())
            return QString::fromLatin1(kFields[i]);
    return m_options[4]->isChecked() ? m_chosenField : QString();
}

bool SortForm::eventFilter(QObject *watched, QEvent *event)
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

void SortForm::accept()
{
    Unload(QDialog::Accepted);
}

void SortForm::reject()
{
    ClearOptions();
    m_chosenField.clear();
    Unload(QDialog::Rejected);
}

} // namespace vestrel::parish
