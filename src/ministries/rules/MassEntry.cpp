#include "ministries/rules/MassEntry.h"

#include "ui/ControlArray.h"

namespace vestrel::ministries {

using shared::EntryControl;
using shared::EntryKind;
using shared::FieldEntryTables;
using shared::FirstKey;
using shared::Go;
using shared::LookupList;
using shared::MoveRow;
using shared::PickListField;
using shared::PickRule;
using shared::SpecialAt;
using shared::Step;

namespace {

QString T(int index)
{
    return ui::ArrayName(QStringLiteral("Text"), index);
}

const QString kMassDate = QStringLiteral("MassDate");

// The members of a fixed ministry, every one of them (inactive ones too), as the list names them.
PickListField MemberList(int code, int ministry, const char *caption)
{
    PickListField field{code};
    field.statement =
        QStringLiteral("Select Salutation as Name From Members Where MinistryID = %1").arg(ministry);
    field.file = QStringLiteral("/Ministry.mdb");
    field.caption = QString::fromLatin1(caption);
    return field;
}

} // namespace

const FieldEntryTables &MassEntry()
{
    static const FieldEntryTables tables = [] {
        FieldEntryTables t;
        t.controls.push_back({kMassDate, EntryKind::Date, -1, QStringLiteral("D"), PickRule::None,
                              FirstKey::Clear, SpecialAt::None, 1});
        // The time takes no special characters; the stipend's boxes (28 to 31) take no focus at all.
        t.controls.push_back({T(0), EntryKind::Name, 0, QStringLiteral("N"), PickRule::None,
                              FirstKey::CapitalAccentAtEnd, SpecialAt::None});
        for (int i = 1; i <= 27; ++i)
            t.controls.push_back({T(i), EntryKind::Name, i, QStringLiteral("T"), PickRule::Own,
                                  FirstKey::CapitalAccentAtEnd, SpecialAt::End});

        // Head, choir and lectors, ministers, servers, ushers, then the intention.
        QStringList chain{kMassDate, T(0), T(1), T(2), T(3), T(6), T(7), T(8), T(9)};
        for (int first : {16, 10, 22})
            for (int i = first; i < first + 6; ++i)
                chain << T(i);
        chain << T(4) << T(5);
        for (int i = 0; i < chain.size(); ++i) {
            const Step down = i + 1 < chain.size() ? Go(chain[i + 1]) : shared::AcceptStep();
            const Step up = i > 0 ? Go(chain[i - 1]) : shared::Stay();
            t.moves.push_back({chain[i], down, up, std::nullopt, false});
        }

        PickListField celebrant{2, LookupList::Priests, T(3)};
        celebrant.caption = QStringLiteral("Celebrant:");
        PickListField preacher{3, LookupList::Priests, T(6)};
        preacher.caption = QStringLiteral("Preacher:");
        PickListField intention{4};
        intention.statement =
            QStringLiteral("Select Intention as Name, ID, [Requested By] From Stipend Order by Intention");
        intention.file = QStringLiteral("/Applican.mdb");
        intention.caption = QStringLiteral("Mass For:");
        intention.takeTo = T(5);
        t.pickLists = {celebrant, preacher, intention};
        for (int i : {8, 9})
            t.pickLists.push_back(MemberList(i, 1, "Lector:"));
        for (int i = 10; i <= 15; ++i)
            t.pickLists.push_back(MemberList(i, 3, "Server:"));
        for (int i = 16; i <= 21; ++i)
            t.pickLists.push_back(MemberList(i, 2, "Eucharistic Minister:"));
        for (int i = 22; i <= 27; ++i) {
            PickListField usher = MemberList(i, 4, "Usher:");
            usher.acceptOnTake = i == 27;
            t.pickLists.push_back(usher);
        }
        // Backspace at the start of a box empties it, as the first key typed there would.
        t.backspaceEmpties = true;
        return t;
    }();
    return tables;
}

const shared::RecordTraits &MassTraits()
{
    static const shared::RecordTraits traits = [] {
        shared::RecordTraits s;
        s.formName = QStringLiteral("MassForm");
        s.caption = QStringLiteral("Mass");
        s.table = QStringLiteral("Mass");
        s.helpContext = 1900;
        s.sortKind = 6;
        s.dateField = QStringLiteral("Mass Date");
        s.fieldArray = QStringLiteral("Text");
        s.lastNameField.clear();
        s.firstNameField.clear();
        s.defaultsOnAdd = {{T(2), shared::ChurchDefault::Pastor}, {T(3), shared::ChurchDefault::Pastor}};
        s.editingCaption = QStringLiteral("Editing Record");
        s.acceptError = shared::AcceptErrorBox::Stop;
        s.toolbarNotePad = 0;
        s.tipRecordArea = QStringLiteral("Panel3D3");
        s.hasApplicants = false;
        s.keepsOpenWindow = true;
        s.inApplicantFile = true;
        s.editClosesLists = false;
        // By the day, then by the time the text names, not as the text sorts ("05:00 PM" after "09:30 AM").
        s.recordSource = QStringLiteral("Select * From Mass Order By [Mass Date], TimeValue([Mass Time])");
        s.nameListSource = QStringLiteral(
            "Select [Mass Date] as Name, ID From Mass Order By [Mass Date], TimeValue([Mass Time])");
        s.sortField = QStringLiteral("Schedule");
        // The dialog's name option is the celebrant; its date option is the schedule itself.
        s.sortOptions = {QStringLiteral("Celebrant"), s.sortField};
        s.entry = &MassEntry();
        return s;
    }();
    return traits;
}

} // namespace vestrel::ministries
