#pragma once

#include "ministries/rules/MinistryStore.h"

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

// A box that Up, Down and Enter move between: a name box (0 last, 1 first, 2 salutation), `chkInactive`,
// an extra field, the remarks, or none (the key moves nothing).
struct MemberBox
{
    enum class Kind { None, Name, Inactive, Extra, Remarks };
    Kind kind = Kind::None;
    int index = 0; // the name box's or the extra field's number
    bool operator==(const MemberBox &) const = default;
};

// Where Down (or Enter) and Up go from a box, over the extra fields shown (ascending). Down from the last
// name leads to the first name (the lookup of a new member runs before, in the window); Down from
// `chkInactive` goes to the first extra field shown and nowhere when none is; the remarks keep their own
// keys.
MemberBox NextBox(const MemberBox &from, const std::vector<int> &shownFields);
MemberBox PreviousBox(const MemberBox &from, const std::vector<int> &shownFields);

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
