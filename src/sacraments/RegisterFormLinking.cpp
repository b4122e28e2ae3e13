#include "sacraments/RegisterForm.h"

#include "datastore/DbCreator.h"
#include "db/EngineError.h"
#include "parish/ChildrenListForm.h"
#include "parish/ParentsListForm.h"
#include "startup/AppState.h"
#include "ui/DataControl.h"
#include "ui/TypingLimit.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>

namespace vestrel::sacraments {

namespace {

// The name is a value of the query, never part of its text: O'Brien or a quote in a name is found.
const QString kFamiliesOfName =
    QStringLiteral("PARAMETERS cName STRING; Select ID from Parishioners Where [Last Name] = cName");

db::Recordset FamilyRows(const db::Database &parish, const QString &queryName, const QString &parameter,
                         qint16 id)
{
    db::QueryDef query = datastore::StoredQuery(parish, queryName);
    query.Parameters(parameter) = int(id);
    return query.OpenRecordset(db::RecordsetType::Snapshot);
}

QString FullName(const db::Recordset &person)
{
    return person.Field(QStringLiteral("First Name")).ToString() + QLatin1Char(' ') +
           person.Field(QStringLiteral("Last Name")).ToString();
}

} // namespace

// The family look-up of a new record of the current year runs once, whichever trigger comes first: Down
// or Enter in the Last Name box, a name taken from the last-name list, and on the first eucharist form the
// Father box getting the focus.
void RegisterForm::RunPendingLookup(const QString &lastName, const QString &person)
{
    if (!LookupPendingFor(person) || (person.isEmpty() && !m_traits.linksFamily))
        return;
    // Whatever its outcome, a person is looked up once per added record.
    m_lookupPending = false;
    m_pendingPersons.removeAll(person);
    m_lookupArray = person;
    m_pickFilled.clear();
    try {
        FindParentFamily(lastName);
        if (m_parentNo != -1)
            PickFamilyChild();
    } catch (const db::EngineError &e) {
        services().boxes.Show(e.Description(), QStringLiteral("Error"), ui::MsgIcon::Exclamation);
    }
    m_lookupArray.clear();
    // The family's names and place go in whole, never cut: what its field cannot hold is said now, every
    // such box at once, not found one box per Accept.
    ui::TellOverfilled(services().boxes, m_pickFilled);
    m_pickFilled.clear();
    // A picker has closed: the keys come back to the form at once (nothing else gives them back without a
    // window manager), so the focus moved next runs the fields' rules.
    if (isVisible() && !window()->isActiveWindow()) {
        window()->activateWindow();
        QApplication::setActiveWindow(window());
    }
}

bool RegisterForm::LookupPendingFor(const QString &person) const
{
    if (RecordMode() != AddMode)
        return false;
    return m_traits.lookupPersons.empty() ? person.isEmpty() && m_lookupPending
                                          : m_pendingPersons.contains(person);
}

void RegisterForm::SetBox(const QString &name, const QString &text)
{
    if (QWidget *box = Named(PersonBox(name))) {
        ui::SetBoxText(box, text);
        m_pickFilled.push_back(box);
    }
}

QString RegisterForm::PersonBox(const QString &name) const
{
    const QString array = m_traits.fieldArray + QLatin1Char('(');
    if (m_lookupArray.isEmpty() || !name.startsWith(array))
        return name;
    return m_lookupArray + name.mid(m_traits.fieldArray.size());
}

QLineEdit *RegisterForm::PersonMember(int index) const
{
    return qobject_cast<QLineEdit *>(Named(PersonBox(m_traits.Member(index))));
}

// Offers the families of that last name; the chosen family's head and spouse fill the parents. Which box
// each fills follows the head's sex (the spouse's own is not read).
void RegisterForm::FindParentFamily(const QString &lastName)
{
    m_parentNo = -1;
    {
        db::QueryDef query = m_parishDb.CreateQueryDef(QString(), kFamiliesOfName);
        query.Parameters(QStringLiteral("cName")) = lastName;
        if (query.OpenRecordset(db::RecordsetType::Snapshot).Eof())
            return;
    }
    parish::ParentsListForm::Ask(
        services(), m_state.gDataDir, lastName, parish::PickerFor::Register,
        [this](std::optional<qint16> nId) {
            if (nId)
                ParentId(*nId);
        },
        this);
    if (m_parentNo == -1)
        return;

    const db::Recordset head =
        FamilyRows(m_parishDb, QStringLiteral("FindParentQuery"), QStringLiteral("nFamily"), m_parentNo);
    if (head.Eof())
        return;
    const bool femaleHead = head.Field(QStringLiteral("Sex")).ToString() == QLatin1String("F");
    // An applicant takes the family's telephone as the person's home phone.
    for (const LookupPerson &person : m_traits.lookupPersons) {
        const db::FieldValue phone = head.Field(QStringLiteral("Telephone"));
        if (person.array == m_lookupArray && ApplicantView() && !phone.IsNull())
            SetBox(person.homePhone, phone.ToString());
    }
    const QString lastBox = m_traits.Member(m_traits.lastNameIndex);
    // One parent's boxes: the name, and on the baptism form the religion.
    const auto fill = [this](bool mother, const db::Recordset &person) {
        // A name is written only when both its parts are there.
        if (!person.Field(QStringLiteral("First Name")).IsNull() &&
            !person.Field(QStringLiteral("Last Name")).IsNull())
            SetBox(mother ? m_traits.motherBox : m_traits.fatherBox, FullName(person));
        SetBox(mother ? m_traits.motherReligionBox : m_traits.fatherReligionBox,
               person.Field(QStringLiteral("Religion")).ToString());
    };
    if (!m_traits.birthPlaceBox.isEmpty())
        SetBox(m_traits.birthPlaceBox, head.Field(QStringLiteral("City")).ToString() + QStringLiteral(", ") +
                                           head.Field(QStringLiteral("Province")).ToString());
    if (m_traits.linkFillsLastName && !femaleHead)
        SetBox(lastBox, head.Field(QStringLiteral("Last Name")).ToString());
    fill(femaleHead, head);

    const db::Recordset spouse =
        FamilyRows(m_parishDb, QStringLiteral("FindSpouseQuery"), QStringLiteral("nSpouse"), m_parentNo);
    if (spouse.Eof())
        return;
    if (m_traits.linkFillsLastName && femaleHead)
        SetBox(lastBox, spouse.Field(QStringLiteral("Last Name")).ToString());
    fill(!femaleHead, spouse);
}

// Offers the family's children: a chosen child gives its first name (when none is typed) and on some
// forms its birth date and sex; no child, or the picker cancelled, makes the person a new child.
void RegisterForm::PickFamilyChild()
{
    if (FamilyRows(m_parishDb, QStringLiteral("FindChildQuery"), QStringLiteral("nFamId"), m_parentNo)
            .Eof()) {
        m_newChild = true;
        return;
    }
    const QLineEdit *last = PersonMember(m_traits.lastNameIndex);
    parish::ChildrenListForm::Ask(
        services(), m_state.gDataDir, m_parentNo, parish::PickerFor::Register,
        last ? last->text() : QString(),
        [this](qint16 nId, bool Addch, const QString &chName) { ChildId(nId, Addch, chName); }, this);
    if (m_traits.cancelledChildIsMinusOne && m_childNo == -2)
        m_childNo = -1;
    QLineEdit *first = PersonMember(m_traits.firstNameIndex);
    if (first && first->text().isEmpty()) {
        ui::SetBoxText(first, m_childName);
        m_pickFilled.push_back(first);
    }
    if (m_newChild || (m_traits.linkBirthDateBox.isEmpty() && !m_optionMale))
        return;
    db::Recordset children =
        FamilyRows(m_parishDb, QStringLiteral("FindChildQuery"), QStringLiteral("nFamId"), m_parentNo);
    children.FindFirst(QStringLiteral("ID = ") + QString::number(m_childNo));
    if (children.NoMatch())
        return;
    const db::FieldValue born = children.Field(QStringLiteral("Date of Birth"));
    if (!born.IsNull())
        SetBox(m_traits.linkBirthDateBox, ui::FieldText(born));
    const QString sex = children.Field(QStringLiteral("Sex")).ToString();
    if (sex == QLatin1String("M") || sex == QLatin1String("F"))
        ShowSex(sex);
}

} // namespace vestrel::sacraments
