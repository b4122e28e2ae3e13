/*
 * Lays out the members window's ten extra fields for a ministry's labels, builds the entry tables
 * over the fields that layout shows, and formats a family address into two lines.
 * LayOutExtraFields yields shownFields in ascending order, and MemberEntry takes that list to
 * chain Down and Up through only those boxes. ExtraFieldName gives the control names both
 * functions use. Positions are in twips: the design places are the starting point, and the text
 * stacking moves them.
 */
#include "ministries/rules/MemberRules.h"

#include "db/Recordset.h"
#include "ui/ControlArray.h"

#include <algorithm>

namespace vestrel::ministries {

namespace {

constexpr int kFieldHeight = 285;
constexpr int kLabelWidth = 1695;
constexpr int kLabelBelowBox = 60;
constexpr int kTextStep = 300;
constexpr int kDateTop = 3120;
// The amounts' row sits one text step (300) below the dates' row at 3120.
constexpr int kAmountTop = 3420;
// The stack starts below the dates; shown amounts push it below themselves. A text box stands above its
// label's top, so the stack starts far enough down that the first box clears the row above it.
constexpr int kStackTop = 3480;
// The stack start once an amount is shown: the row below the amounts, 3420 + 300 = 3720, plus the
// 60-twip label offset, giving 3780. Likewise 3480 is 3420 + 60, so with no amount shown the first
// text box takes the amounts' row.
constexpr int kStackBelowAmounts = 3780;
// The remarks go below a stack whose last box ends above their caption.
constexpr int kRemarksBelowLimit = 4380;

// The design places of the boxes and their labels' lefts, in field order.
constexpr std::array<QRect, kExtraFields> kDesignBoxes{{
    QRect(1800, kDateTop, 1635, kFieldHeight),
    QRect(5340, kDateTop, 1695, kFieldHeight),
    QRect(1800, kAmountTop, 1635, kFieldHeight),
    QRect(5355, kAmountTop, 1695, kFieldHeight),
    QRect(1800, 3720, 2220, kFieldHeight),
    QRect(1800, 4020, 2220, kFieldHeight),
    QRect(1800, 4320, 2220, kFieldHeight),
    QRect(1800, 4620, 2220, kFieldHeight),
    QRect(1800, 4920, 2220, kFieldHeight),
    QRect(1800, 5220, 2220, kFieldHeight),
}};
// Only field 1, the second date, and field 3, the second amount, have labels away from the left
// edge.
constexpr std::array<int, kExtraFields> kLabelLefts{0, 3600, 0, 3570, 0, 0, 0, 0, 0, 0};

bool IsText(int field)
{
    // Fields 0 to 3 are the dates and amounts; 4 and above are texts.
    return field >= 4;
}

QRect LabelAt(int field, int top)
{
    return QRect(kLabelLefts[static_cast<std::size_t>(field)], top, kLabelWidth, kFieldHeight);
}

QString Text(const QVariant &value)
{
    return db::IsNull(value) ? QString() : value.toString();
}

} // namespace

ExtraFieldLayout LayOutExtraFields(const FieldLabels &labels)
{
    ExtraFieldLayout layout;
    int top = kStackTop;
    for (int k = 0; k < kExtraFields; ++k) {
        const auto index = static_cast<std::size_t>(k);
        ExtraFieldPlace &place = layout.fields[index];
        place.box = kDesignBoxes[index];
        // The label starts 60 twips below its box's design top. A shown text field moves both
        // again below.
        place.label = LabelAt(k, place.box.top() + kLabelBelowBox);
        place.caption = labels[index].trimmed();
        // A blank label hides the field, which keeps its design places. Because top is untouched,
        // hidden fields leave no gap in the stack.
        if (place.caption.isEmpty())
            continue;
        place.shown = true;
        layout.shownFields.push_back(k);
        if (layout.firstShown < 0)
            layout.firstShown = k;
        if (!IsText(k)) {
            // A shown date resets the stack start to 3480 and a shown amount to 3780. Fields are
            // visited in order, so a shown amount overrides a shown date.
            top = k < 2 ? kStackTop : kStackBelowAmounts;
            continue;
        }
        // top is the label's top, and the box goes 60 above it. Example: with no date or amount
        // shown and texts 4 and 5 shown, the labels land at 3480 and 3780, the boxes at 3420 and
        // 3720, and top ends at 4080.
        place.label.moveTop(top);
        place.box.moveTop(top - kLabelBelowBox);
        top += kTextStep;
    }
    layout.endTop = top;
    // top is the next free label row. With an amount shown, two texts end at 4380, so the remarks
    // go below; four texts end at 4980, so the remarks move to the right-hand column.
    layout.remarksBelow = top <= kRemarksBelowLimit;
    if (layout.remarksBelow) {
        layout.remarksLabel = QRect(315, 4320, 0, 0);
        layout.remarks = QRect(210, 4560, 6840, 1215);
    } else {
        layout.remarksLabel = QRect(4200, 3720, 0, 0);
        layout.remarks = QRect(4200, 3960, 2850, 1875);
    }
    return layout;
}

QString ExtraFieldName(int field)
{
    static const char *const kNames[] = {"Date1", "Date2", "Currency1", "Currency2"};
    // Field 6 gives the mText array's entry 2.
    return field < 4 ? QString::fromLatin1(kNames[field]) : ui::ArrayName(QStringLiteral("mText"), field - 4);
}

shared::FieldEntryTables MemberEntry(const std::vector<int> &shownFields)
{
    using shared::EntryKind;
    using shared::FirstKey;
    using shared::Go;
    using shared::SpecialAt;
    using shared::Stay;
    using shared::Step;
    const auto name = [](int index) { return ui::ArrayName(QStringLiteral("Text"), index); };
    const QString inactive = QStringLiteral("chkInactive");
    const QString remarks = QStringLiteral("mlText");

    shared::FieldEntryTables tables;
    // The three name boxes take codes 0 to 2. Pick lists 0 and 1 at the end, the last and first
    // name lists, match the first two codes.
    for (int i = 0; i < 3; ++i)
        tables.controls.push_back({name(i), EntryKind::Name, i, QStringLiteral("T"), shared::PickRule::None,
                                   FirstKey::Capital, SpecialAt::End});
    tables.controls.push_back({inactive, EntryKind::Check});
    for (int k = 0; k < kExtraFields; ++k) {
        shared::EntryControl control{ExtraFieldName(k)};
        if (k < 2) {
            control.kind = EntryKind::Date;
            control.controlType = QStringLiteral("D");
            control.firstKey = FirstKey::Clear;
            // calendarField 1 or 2 ties each date box to its own calendar field number.
            control.calendarField = k + 1;
        } else if (k < 4) {
            control.controlType = QStringLiteral("N"); // an amount
            control.firstKey = FirstKey::Clear;
        } else {
            control.controlType = QStringLiteral("T");
            control.firstKey = FirstKey::CapitalAccentAtEnd;
        }
        tables.controls.push_back(control);
    }
    tables.controls.push_back({remarks, EntryKind::Remarks, kRemarksCode, QStringLiteral("T"),
                               shared::PickRule::None, FirstKey::None, SpecialAt::Caret});

    tables.moves.push_back({name(0), Go(name(1)).LookupFirst(), Stay(), std::nullopt, false});
    tables.moves.push_back({name(1), Go(name(2)), Go(name(0)), std::nullopt, false});
    tables.moves.push_back({name(2), Go(inactive), Go(name(1)), std::nullopt, false});
    // chkInactive is the only move entry that sets a fourth step. It is Stay, so Enter there moves
    // nothing, while Down goes to the first shown extra field.
    tables.moves.push_back({inactive, shownFields.empty() ? Stay() : Go(ExtraFieldName(shownFields.front())),
                            Go(name(2)), Stay(), false});
    // The chain covers only the shown fields. With shown {0, 5}, Date1 goes down to mText(1) and
    // mText(1) down to mlText, while Up from mText(1) returns to Date1. The remarks box gets no
    // move entry.
    for (std::size_t i = 0; i < shownFields.size(); ++i) {
        const Step down = i + 1 < shownFields.size() ? Go(ExtraFieldName(shownFields[i + 1])) : Go(remarks);
        const Step up = i > 0 ? Go(ExtraFieldName(shownFields[i - 1])) : Go(inactive);
        tables.moves.push_back({ExtraFieldName(shownFields[i]), down, up, std::nullopt, false});
    }

    tables.pickLists.push_back({0, shared::LookupList::LastNames});
    tables.pickLists.push_back({1, shared::LookupList::FirstNames});
    return tables;
}

QString StreetLine(const FamilyAddress &address)
{
    QString line;
    // Only a Null street number drops its blank. Other Null parts give empty text but keep their
    // blanks, so a street name "Main" alone gives "Main  ".
    if (!db::IsNull(address.streetNo))
        line = Text(address.streetNo) + QLatin1Char(' ');
    return line + Text(address.streetName) + QStringLiteral("  ") + Text(address.aptNo);
}

QString CityLine(const FamilyAddress &address, CityGap gap)
{
    QString line;
    if (!db::IsNull(address.city))
        line = Text(address.city) + QStringLiteral("  ");
    // With the city Null, province "ON" and postal code "K1A", browsing gives "ON  K1A" and lookup
    // gives "ON    K1A".
    const QString between = gap == CityGap::Lookup ? QStringLiteral("    ") : QStringLiteral("  ");
    return line + Text(address.province) + between + Text(address.postalCode);
}

} // namespace vestrel::ministries
