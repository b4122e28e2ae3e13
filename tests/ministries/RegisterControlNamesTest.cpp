/*
 * Checks that every control name in the traits and entry tables of each of the five register
 * kinds, the mass form and the family form is a child widget of the built form. The helpers gather
 * pairs of a name and the place that named it. TableControls walks the entry tables. The
 * RecordTraits overload adds the record-window names to those, and the RegisterTraits overload
 * adds the register-only names on top. ExpectOnForm then looks up each name with findChild and
 * reports the table entry that named a control the form lacks. The family form is built only after
 * the parish and ministry files exist in the data folder.
 */
#include "sacraments/RegisterForm.h"

#include "ministries/MassForm.h"
#include "parish/ParForm.h"
#include "parish/rules/FamilyEntry.h"
#include "sacraments/RegisterOpener.h"
#include "shared/rules/FieldEntry.h"
#include "startup/AppState.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace vestrel;
using sacraments::RegisterKind;

namespace {

using Named = std::vector<std::pair<QString, QString>>;

// Drops empty names, so an optional field the traits leave blank adds nothing and does not count
// toward the lower bound in ExpectOnForm.
void Add(Named &named, const QString &name, const char *where)
{
    if (!name.isEmpty())
        named.emplace_back(name, QString::fromLatin1(where));
}

// Every control a form's entry tables name, with where the name stands. A rule reads its control by name, so
// a name that matches no control switches the rule off without a word.
Named TableControls(const shared::FieldEntryTables &entry)
{
    Named named;
    const auto add = [&named](const QString &name, const char *where) { Add(named, name, where); };
    for (const shared::EntryControl &control : entry.controls) {
        add(control.name, "controls");
        add(control.onlyWithOption, "controls.onlyWithOption");
    }
    // A step can name up to four controls. The down and up steps of each row are always walked,
    // and the enter step only when the row has one.
    const auto addStep = [&add](const shared::Step &step) {
        add(step.to, "moves: to");
        add(step.applicants, "moves: applicants");
        add(step.unchecked, "moves: unchecked");
        add(step.orElse, "moves: orElse");
    };
    for (const shared::MoveRow &row : entry.moves) {
        add(row.control, "moves");
        addStep(row.down);
        addStep(row.up);
        if (row.enter)
            addStep(*row.enter);
    }
    for (const shared::PickListField &list : entry.pickLists) {
        add(list.takeTo, "pickLists.takeTo");
        add(list.chosenTo, "pickLists.chosenTo");
        add(list.switchTo, "pickLists.switchTo");
    }
    // lookupOnFocus is a single name on the tables as a whole, not on any row.
    add(entry.lookupOnFocus, "lookupOnFocus");
    return named;
}

// The controls a record window's traits name, and those of its entry tables.
Named NamedControls(const shared::RecordTraits &traits)
{
    // Starts from the tables the traits point at, which are dereferenced here, so every traits
    // object passed in must have its entry tables set.
    Named named = TableControls(*traits.entry);
    const auto add = [&named](const QString &name, const char *where) { Add(named, name, where); };
    // The first and last name controls come through Member from their indexes rather than being
    // stored as names.
    add(traits.Member(traits.lastNameIndex), "last name");
    add(traits.Member(traits.firstNameIndex), "first name");
    for (const QString &box : traits.carriedOnAdd)
        add(box, "carriedOnAdd");
    for (const shared::AddDefault &value : traits.defaultsOnAdd)
        add(value.box, "defaultsOnAdd");
    // Each dependent pair names two controls, the check and its box, and both are recorded under
    // "dependents".
    for (const auto &[check, box] : traits.dependents) {
        add(check, "dependents");
        add(box, "dependents");
    }
    add(traits.tipRecordArea, "tipRecordArea");
    return named;
}

// A register's also name its applicant fields, its church, its options and the boxes a family fills.
Named NamedControls(const sacraments::RegisterTraits &traits)
{
    // The static_cast selects the RecordTraits overload, so the shared names come first and this
    // overload only appends to them.
    Named named = NamedControls(static_cast<const shared::RecordTraits &>(traits));
    const auto add = [&named](const QString &name, const char *where) { Add(named, name, where); };
    add(traits.referenceBox, "referenceBox");
    add(traits.courseBox, "courseBox");
    add(traits.courseDateBox, "courseDateBox");
    add(traits.phoneBox, "phoneBox");
    // A negative churchBlockFirst means there is no church block. Otherwise the four members from
    // that index on are checked: a first index of 10 checks members 10 to 13.
    if (traits.churchBlockFirst >= 0) {
        for (int i = 0; i < 4; ++i)
            add(traits.Member(traits.churchBlockFirst + i), "churchBlockFirst");
    }
    // The sex option buttons have fixed names and are checked only for registers that use them.
    if (traits.hasSexOptions) {
        add(QStringLiteral("OptionMale"), "hasSexOptions");
        add(QStringLiteral("OptionFemale"), "hasSexOptions");
    }
    add(traits.childBirthDateBox, "childBirthDateBox");
    add(traits.fatherBox, "fatherBox");
    add(traits.fatherReligionBox, "fatherReligionBox");
    add(traits.motherBox, "motherBox");
    add(traits.motherReligionBox, "motherReligionBox");
    add(traits.birthPlaceBox, "birthPlaceBox");
    add(traits.linkBirthDateBox, "linkBirthDateBox");
    for (const QString &box : traits.requiredBoxes)
        add(box, "requiredBoxes");
    for (const sacraments::LookupPerson &person : traits.lookupPersons) {
        // The control of a lookup person is its array name followed by the last-name index in
        // brackets. An array "X" with a last-name index of 2 gives "X(2)".
        add(person.array + QStringLiteral("(%1)").arg(traits.lastNameIndex), "lookupPersons");
        add(person.homePhone, "lookupPersons");
    }
    for (const QString &panel : traits.applicantPanels)
        add(panel, "applicantPanels");

    return named;
}

} // namespace

// Every control that a form's tables name is on the form: asks the form by name.
void ExpectOnForm(const QWidget &form, const Named &named)
{
    // The object name of the form labels every failure raised in this call.
    SCOPED_TRACE(form.objectName().toStdString());
    // Requiring more than twenty names catches a traits object that gathered almost nothing, which
    // would otherwise let the loop below pass with nothing checked.
    EXPECT_GT(named.size(), 20u);
    for (const auto &[name, where] : named)
        EXPECT_NE(form.findChild<QWidget *>(name), nullptr) << where.toStdString() << " names " << name.toStdString();
}

// All forms share one set of temporary folders, one state and one set of fake services. Each
// register form is owned by its unique_ptr and is destroyed at the end of its pass through the
// loop.
TEST(RegisterControlNames, EveryControlTheTablesNameIsOnItsForm)
{
    test::TempFolders folders;
    startup::AppState state;
    state.programDir = folders.ProgramDir();
    state.gDataDir = folders.DataDir();
    test::FakeServices services{folders};
    for (const RegisterKind kind :
         {RegisterKind::Baptism, RegisterKind::Confirmation, RegisterKind::FirstEucharist,
          RegisterKind::Marriage, RegisterKind::Death}) {
        std::unique_ptr<sacraments::RegisterForm> form(sacraments::MakeRegisterForm(kind, state, services));
        ExpectOnForm(*form, NamedControls(form->Traits()));
    }
    const ministries::MassForm mass(state, services);
    // The mass traits must point at the same MassEntry tables object, so the names checked here
    // are the ones the rules of the mass form read.
    EXPECT_EQ(ministries::MassTraits().entry, &ministries::MassEntry());
    ExpectOnForm(mass, NamedControls(ministries::MassTraits()));

    // The family form needs the parish and ministry files, which the register and mass forms above
    // were built without.
    test::CreateParishFile(folders.DataDir());
    test::CreateMinistryFile(folders.DataDir());
    const parish::ParForm family(state, services.Get());
    // The family form has no traits here, so only its entry tables are checked.
    ExpectOnForm(family, TableControls(parish::FamilyEntry()));
}
