#pragma once

#include "ministries/rules/MinistryStore.h"
#include "shared/rules/FieldEntry.h"

#include <QRect>
#include <QString>
#include <QVariant>

#include <array>
#include <vector>

namespace vestrel::ministries {

// The extra fields of the members window: 0 and 1 the dates, 2 and 3 the amounts, 4 to 9 the texts.

// Where one extra field and its label go (in twips), and the label's text.
struct ExtraFieldPlace
{
    bool shown = false;
    QString caption; // the label trimmed
    QRect box;
    QRect label;
};

// The members window laid out for a ministry's labels. A field is used when its label holds more than
// blanks (a Null label reads as empty). The dates and amounts keep their design places; the text fields
// are stacked from the top the shown dates or amounts leave free, a label 60 twips below its box's top.
// When the stack ends at 4320 or above, the remarks move below the fields across the window.
struct ExtraFieldLayout
{
    std::array<ExtraFieldPlace, kExtraFields> fields;
    std::vector<int> shownFields; // ascending
    int firstShown = -1;          // -1 when none is shown
    int endTop = 0;               // where the stack ends
    bool remarksBelow = false;
    QRect remarksLabel; // `lblRemarks`: only its left and top move (width and height 0)
    QRect remarks;      // `mlText`
};
ExtraFieldLayout LayOutExtraFields(const FieldLabels &labels);

// The names of the boxes of extra field 0 to 9: `Date1`, `Date2`, `Currency1`, `Currency2`, `mText(0)` to
// `mText(5)`.
QString ExtraFieldName(int field);
// The code of the remarks box `mlText` in the entry tables; the name boxes `Text(0)` to `Text(2)` have their
// index, the extra fields none.
inline constexpr int kRemarksCode = 10;

// The members window's boxes over the extra fields shown (ascending): the names, `chkInactive`, the extra
// fields and the remarks, where Down (or Enter) and Up go from each, and the two name lists. Down from the
// last name leads to the first name after the look-up of a new member; Down from `chkInactive` goes to the
// first extra field shown and nowhere when none is, and Enter there moves nothing; the remarks keep their own
// keys.
shared::FieldEntryTables MemberEntry(const std::vector<int> &shownFields);

// The family block's address of a `Parishioners` row, Null parts giving nothing.
struct FamilyAddress
{
    QVariant streetNo;
    QVariant streetName;
    QVariant aptNo;
    QVariant city;
    QVariant province;
    QVariant postalCode;
};
// The street line: the number and a blank, the street name, two blanks and the apartment.
QString StreetLine(const FamilyAddress &address);
// The city line: the city and two blanks, the province, the gap and the postal code. The gap is two blanks
// for a member shown while browsing and four for a family just looked up for a new member.
enum class CityGap { Browsing, Lookup };
QString CityLine(const FamilyAddress &address, CityGap gap = CityGap::Browsing);

} // namespace vestrel::ministries
