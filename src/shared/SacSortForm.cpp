/*
 * Builds the sorting-order dialog of a register form: three buttons, a framed group of three
 * options and a hidden field list, all placed in twips, then hands the options and the list to the
 * shared base through SetOptions. OpenForm must run before each showing, because it clears the
 * options and the remembered field, sets the two fixed captions for the register kind and points
 * the base at the table whose fields the third option lists. Choice then turns the options' state
 * into the code the caller acts on.
 */
#include "shared/SacSortForm.h"

#include "shared/DialogParts.h"
#include "ui/ControlArray.h"
#include "ui/Twips.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace vestrel::shared {

SacSortForm::SacSortForm(const ui::Services &services, QWidget *parent) : SortOrderDialog(services, parent)
{
    FixedDialog(this, QStringLiteral("SacSortForm"), QStringLiteral("Sorting Order"), 3045, 2370);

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
    // Indexed by option number: option 2 stands at 360 twips, above option 0 at 660 and option 1
    // at 960.
    const int tops[3] = {660, 960, 360}; // "Selected Field" stands first
    std::vector<QRadioButton *> options(3);
    // Created in the order 2, 0, 1 so that Tab, which follows creation order in Qt, meets them
    // from top to bottom.
    for (int i : {2, 0, 1}) {
        auto *option = ui::NameMember(new QRadioButton(frame), QStringLiteral("OptionSort"), i);
        // Close to the frame's edge, so the longest caption ("First Eucharist Date") clears it.
        option->move(ui::Px(240), ui::Px(tops[i]));
        options[static_cast<size_t>(i)] = option;
    }
    options[2]->setText(QStringLiteral("Selected Field"));

    auto *fields = new QListWidget(this);
    fields->setObjectName(QStringLiteral("LstFields"));
    // It covers the two options below "Selected Field" whole, and its lower edge stays in sight.
    fields->setGeometry(ui::TwipsRect(480, 1140, 2295, 1170));
    SetOptions(options, options[2], fields);

    // Kind 0 falls to the default captions, so the options hold their longest text before any
    // register opens the form.
    OpenForm(0, QString(), QString());
}

void SacSortForm::OpenForm(int numFile, const QString &sTable, const QString &sacFile)
{
    ClearOptions();
    const SortCaptions captions = SortCaptionsFor(numFile);
    Options()[0]->setText(captions.name);
    Options()[1]->setText(captions.date);
    SetFieldSource(sacFile, sTable);
    ForgetField();
    FieldList()->clear();
    FieldList()->hide();
}

int SacSortForm::Choice() const
{
    if (Options()[0]->isChecked())
        return 0;
    if (Options()[1]->isChecked())
        return 1;
    // With this option checked but no field clicked or entered in the list, the answer is -1, the
    // same as after Cancel.
    if (Options()[2]->isChecked() && !SelectedField().isEmpty())
        return 2;
    return -1;
}

} // namespace vestrel::shared
