#pragma once

#include "db/Database.h"
#include "sacraments/rules/RegisterServices.h"
#include "sacraments/rules/RegisterTraits.h"

#include <QString>
#include <QVariant>

#include <array>

// The marriage register's own rules, without a window: how a couple is named, how the applicant view
// shows where the wedding is held, which churches a save adds to the church list, and the find list's
// source after a sort.
namespace vestrel::sacraments {

const RegisterTraits &MarriageTraits();
const FieldEntryTables &MarriageEntry();

// The navigator's caption and the couple panel of a shown couple: "Groom - Bride" when both last names are
// given (not Null), otherwise a single blank.
QString CoupleCaption(const QVariant &groomLast, const QVariant &brideLast);
// The couple panel in view mode: a Null name counts as empty (" - " for the placeholder).
QString CouplePanelText(const QVariant &groomLast, const QVariant &brideLast);
// The `Couple` field a save stores: the two last-name boxes trimmed, joined by " - ".
QString CoupleField(const QString &groomLast, const QString &brideLast);

// What the applicant view's wedding boxes show of an applicant couple's `Local`, `Wedding Time`,
// `Wedding Place` and `Church Address1` to `Church Address3`: "Local" with the time, "Other church" with
// its four lines, or neither (Local Null). The boxes of the choice not made are empty.
struct WeddingPlace
{
    bool local = false;
    bool otherChurch = false;
    QString time;
    std::array<QString, 4> church;
};
WeddingPlace WeddingPlaceOf(const QVariant &local, const QVariant &time,
                            const std::array<QVariant, 4> &church);

// The three church blocks of a couple as the boxes hold them: the groom's and the bride's churches of
// baptism and the church of the wedding.
struct CoupleChurches
{
    ChurchOfBaptism groom;
    ChurchOfBaptism bride;
    ChurchOfBaptism wedding;
};
// Adds each block to the church list unless it is there already (blanks included). The wedding block
// counts only in the applicant view: elsewhere it is hidden and may hold an earlier applicant's church.
// Returns how many rows it added.
int AddCoupleChurches(const db::Database &lookup, const CoupleChurches &churches, bool applicantView);

// The find list's source after a sort on a field other than the couple, from the field and its value in
// the sorted register's last row: the value made text (IDs, banns, licences and dates) or bare (numbers)
// or as it is, then " - " and the couple, for the couples whose field is not Null.
QString MarriageFindListSource(const QString &field, const QVariant &lastValue);

} // namespace vestrel::sacraments
