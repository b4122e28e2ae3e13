#include "sacraments/rules/RegisterServices.h"

#include "datastore/DataStoreContext.h"
#include "datastore/DbCreator.h"
#include "datastore/Schema.h"
#include "datastore/WriteOrder.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "parish/rules/FamilyStore.h"
#include "shared/rules/RecordTraits.h"

#include <QSet>

#include <array>

namespace vestrel::sacraments {

namespace {

const QString kApplicant = QStringLiteral("Applicant");
// Marriage titles end in 24 blanks, which keep the title clear of the couple's name on that form.
const QString kMarriageTail = QString(24, QLatin1Char(' '));

const std::array<SacramentTraits, 4> &AllTraits()
{
    static const std::array<SacramentTraits, 4> traits{{
        {QStringLiteral("Baptism"), QStringLiteral("Baptism Date"), QStringLiteral("Baptized"), QString()},
        {QStringLiteral("Confirmation"), QStringLiteral("Confirmation Date"), QStringLiteral("Confirmed"),
         QString()},
        {QStringLiteral("First Eucharist"), QStringLiteral("First Eucharist Date"),
         QStringLiteral("First Eucharist"), QString()},
        {QStringLiteral("Marriage"), QStringLiteral("Wedding Date"), QString(), kMarriageTail},
    }};
    return traits;
}

QString DataFile(const QString &dataDir, const char *fileName)
{
    return datastore::DataStoreContext::JoinPath(dataDir, QString::fromLatin1(fileName));
}

db::Database Open(const QString &dataDir, const char *fileName)
{
    return db::DBEngine::Workspaces(0).OpenDatabase(DataFile(dataDir, fileName));
}

// Opens a stored query of the parish file with its family parameter, making the query again when missing.
db::Recordset OpenFamilyQuery(const db::Database &parish, const QString &queryName, qint16 familyId,
                              db::RecordsetType type)
{
    db::QueryDef query = datastore::StoredQuery(parish, queryName);
    query.Parameters(QStringLiteral("nFamId")) = int(familyId);
    return query.OpenRecordset(type);
}

const SacramentTraits &RequireTraits(const QString &sacrament)
{
    const SacramentTraits *traits = TraitsOf(sacrament);
    if (!traits)
        throw db::EngineError(db::ErrorNumber::InvalidArgument);
    return *traits;
}

} // namespace

const SacramentTraits *TraitsOf(const QString &sacrament)
{
    for (const SacramentTraits &traits : AllTraits()) {
        if (traits.table == sacrament)
            return &traits;
    }
    return nullptr;
}

ApplicantModeView ApplicantModeOf(const QString &sacrament, const QString &mode)
{
    const SacramentTraits *traits = TraitsOf(sacrament);
    const QString tail = traits ? traits->titleTail : QString();
    ApplicantModeView view;
    view.applicants = mode == kApplicant;
    if (view.applicants) {
        view.title = sacrament + QStringLiteral(" Applicant") + tail;
        view.applicantButton = QLatin1Char('&') + sacrament + QLatin1Char('s');
    } else {
        view.title = sacrament + QStringLiteral(" Record") + tail;
        view.applicantButton = QStringLiteral("&Applicants");
    }
    return view;
}

int NextRecordId(const db::Database &database, const QString &queryName)
{
    db::Recordset highest =
        datastore::StoredQuery(database, queryName).OpenRecordset(db::RecordsetType::Snapshot);
    const int id = highest.RecordCount() > 0 ? highest.Field(0).ToInt() : 0; // Null counts as 0
    highest.Close();
    return id + 1;
}

bool MarkChildSacrament(const QString &dataDir, qint16 familyId, qint16 childId, const QString &sacrament)
{
    const SacramentTraits *traits = TraitsOf(sacrament);
    const db::Database parish = Open(dataDir, datastore::kParishDbFile);
    db::Recordset children =
        OpenFamilyQuery(parish, QStringLiteral("FindChildQuery"), familyId, db::RecordsetType::Dynaset);
    if (children.RecordCount() == 0)
        return false;
    children.FindFirst(QStringLiteral("ID = ") + QString::number(childId));
    if (children.NoMatch() || !traits || traits->childFlag.isEmpty())
        return false;
    if (children.Field(traits->childFlag).ToBool())
        return false;
    children.Edit();
    children.Field(traits->childFlag) = true;
    children.Update();
    return true;
}

qint16 AddChildFromSacrament(const QString &dataDir, qint16 familyId, const QString &sacrament,
                             const ChildOfRecord &child)
{
    const SacramentTraits *traits = TraitsOf(sacrament);
    parish::Child added;
    added.lastName = child.lastName;
    added.firstName = child.firstName;
    const bool flagged = child.registerView && traits && !traits->childFlag.isEmpty();
    added.baptized = flagged && traits->childFlag == QLatin1String("Baptized");
    added.confirmed = flagged && traits->childFlag == QLatin1String("Confirmed");
    added.firstEucharist = flagged && traits->childFlag == QLatin1String("First Eucharist");
    const bool baptism = sacrament == QLatin1String("Baptism");
    if (baptism || sacrament == QLatin1String("Confirmation"))
        added.birthDate = child.birthDate;
    if (baptism)
        added.sex = child.sex;
    // The family window's own add: the child's number is read inside the write, once it holds the file.
    return static_cast<qint16>(parish::AddChild(Open(dataDir, datastore::kParishDbFile), familyId, added));
}

std::optional<int> TransferApplicants(const QString &dataDir, const QString &sacrament, const QDate &today)
{
    const SacramentTraits &traits = RequireTraits(sacrament);
    const bool flagsChild = !traits.childFlag.isEmpty();
    db::Database parish;
    if (flagsChild)
        parish = Open(dataDir, datastore::kParishDbFile);
    const db::Database registerFile = Open(dataDir, datastore::kSacramentDbFile);
    const db::Database applicantFile = Open(dataDir, datastore::kApplicantDbFile);

    // Everything is read inside the write, once it holds its files, taken in the order every job writing
    // several files takes them: records another computer adds meanwhile keep their numbers, and an applicant
    // saved meanwhile as a family's new child never holds the family file while this waits for it.
    db::Transaction transaction;
    std::vector<db::Database> files{registerFile, applicantFile};
    if (flagsChild)
        files.push_back(parish);
    datastore::LockInWriteOrder(files);

    db::Recordset applicants = applicantFile.OpenRecordset(traits.table, db::RecordsetType::Table);
    if (applicants.RecordCount() == 0)
        return std::nullopt;
    db::Recordset registerRows = registerFile.OpenRecordset(traits.table, db::RecordsetType::Table);
    // Fields are matched by name: the two files need not hold them in the same order, and the applicant's
    // own fields (course, telephone, family numbers) have no place in the register.
    QSet<QString> applicantFields;
    for (const db::FieldValue &field : applicants.Fields())
        applicantFields.insert(field.Name().toCaseFolded());
    QStringList carried;
    for (const db::FieldValue &field : registerRows.Fields()) {
        if (field.Name().compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0 &&
            applicantFields.contains(field.Name().toCaseFolded()))
            carried << field.Name();
    }
    db::QueryDef childQuery;
    if (flagsChild)
        childQuery =
            parish.CreateQueryDef(QString(), QStringLiteral("PARAMETERS pFamily INTEGER, pChild INTEGER; "
                                                            "Select * From Children Where FamilyID = "
                                                            "pFamily and ID = pChild"));

    int moved = 0;
    // A register whose highest number is taken goes on with the lowest free ones.
    shared::FreeIds numbers(registerFile, traits.table);
    for (applicants.MoveFirst(); !applicants.Eof(); applicants.MoveNext()) {
        if (applicants.Field(QStringLiteral("ID")).ToInt() == 0)
            continue;
        const db::FieldValue date = applicants.Field(traits.dateField);
        if (date.IsNull() || date.ToDate() >= today)
            continue;

        const std::optional<int> number = numbers.Next();
        if (!number)
            throw db::EngineError(db::ErrorNumber::NumericOverflow, shared::NoIdLeftText(traits.table));
        registerRows.AddNew();
        for (const QString &name : carried)
            registerRows.Field(name) = applicants.Field(name).Value();
        registerRows.Field(QStringLiteral("ID")) = *number;
        registerRows.Update();

        if (flagsChild) {
            const db::FieldValue family = applicants.Field(QStringLiteral("Parent Number"));
            const db::FieldValue child = applicants.Field(QStringLiteral("Child Number"));
            if (!family.IsNull() && !child.IsNull()) {
                childQuery.Parameters(QStringLiteral("pFamily")) = family.ToInt();
                childQuery.Parameters(QStringLiteral("pChild")) = child.ToInt();
                db::Recordset found = childQuery.OpenRecordset(db::RecordsetType::Dynaset);
                if (found.RecordCount() > 0 && !found.Field(traits.childFlag).ToBool()) {
                    found.Edit();
                    found.Field(traits.childFlag) = true;
                    found.Update();
                }
            }
        }
        applicants.Delete();
        ++moved;
    }
    transaction.Commit();
    return moved;
}

bool AddChurchOfBaptism(const db::Database &lookup, const ChurchOfBaptism &church)
{
    // A block left empty names no church.
    if (church.name.trimmed().isEmpty() && church.address.trimmed().isEmpty() &&
        church.city.trimmed().isEmpty() && church.province.trimmed().isEmpty())
        return false;
    // Looked for inside the write that adds it: two computers saving one church add it once.
    db::Transaction transaction;
    // The texts are bound, never written into the condition: a church named with a quote is found too.
    db::QueryDef search = lookup.CreateQueryDef(
        QString(), QStringLiteral("PARAMETERS pName STRING, pAddress STRING, pCity STRING, pProvince STRING; "
                                  "Select * From Churches Where Name = pName and [Church Address] = pAddress "
                                  "and [Church City] = pCity and [Church Province] = pProvince"));
    search.Parameters(QStringLiteral("pName")) = church.name;
    search.Parameters(QStringLiteral("pAddress")) = church.address;
    search.Parameters(QStringLiteral("pCity")) = church.city;
    search.Parameters(QStringLiteral("pProvince")) = church.province;
    if (search.OpenRecordset(db::RecordsetType::Snapshot).RecordCount() > 0)
        return false;
    db::Recordset churches = lookup.OpenRecordset(QStringLiteral("Churches"), db::RecordsetType::Table);
    churches.AddNew();
    churches.Field(QStringLiteral("Name")) = church.name;
    churches.Field(QStringLiteral("Church Address")) = church.address;
    churches.Field(QStringLiteral("Church City")) = church.city;
    churches.Field(QStringLiteral("Church Province")) = church.province;
    churches.Update();
    transaction.Commit();
    return true;
}

} // namespace vestrel::sacraments
