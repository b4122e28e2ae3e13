/*
 * Builds the "Sorting Order" dialog: Accept, Help and Cancel buttons, five radio options in a
 * frame, and a field list. SetOptions hands the options to SortOrderDialog, naming option 4 as the
 * one that goes with the list, and SetFieldSource points the list at Parishioners. After the
 * dialog closes, Chosen and Field read the options back. Options 0 to 3 name fixed fields, and
 * option 4 gives the field SelectedField returns.
 */
#include "parish/SortForm.h"

#include "shared/DialogParts.h"
#include "shared/WindowHelpers.h"
#include "ui/ControlArray.h"
#include "ui/Twips.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace vestrel::parish {

namespace {

// Entry i is the field of option i. The option captioned "ID Number" maps to the field "ID".
const char *const kFields[] = {"Last Name", "Envelope", "ID", "Street Name"};

} // namespace

SortForm::SortForm(const ui::Services &services, const QString &parishPath, QWidget *parent)
    : SortOrderDialog(services, parent)
{
    shared::FixedDialog(this, QStringLiteral("SortForm"), QStringLiteral("Sorting Order"), 2760, 2955);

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
    std::vector<QRadioButton *> options;
    for (int i = 0; i < 5; ++i) {
        // Each option is named "OptionSort" with its index, matching the order of kFields.
        auto *option = ui::NameMember(new QRadioButton(QString::fromLatin1(captions[i]), frame),
                                      QStringLiteral("OptionSort"), i);
        option->move(ui::Px(240), ui::Px(tops[i]));
        options.push_back(option);
    }
    auto *fields = new QListWidget(this);
    fields->setObjectName(QStringLiteral("lstFields"));
    // Over the lower options, below "Selected Field".
    fields->setGeometry(ui::TwipsRect(360, 1140, 2115, 1560));
    SetOptions(options, options[4], fields);
    SetFieldSource(parishPath, QStringLiteral("Parishioners"));
    shared::CentreForm(*this, services.screen);
}

bool SortForm::Chosen() const
{
    // True when any of the five options is checked.
    for (const QRadioButton *option : Options())
        if (option->isChecked())
            return true;
    return false;
}

QString SortForm::Field() const
{
    // The first checked fixed option wins. Otherwise option 4 gives the list's field, and with
    // nothing checked the result is empty.
    for (size_t i = 0; i < 4; ++i)
        if (Options()[i]->isChecked())
            return QString::fromLatin1(kFields[i]);
    return Options()[4]->isChecked() ? SelectedField() : QString();
}

} // namespace vestrel::parish
