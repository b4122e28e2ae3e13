#include "ministries/rules/MemberRules.h"

#include "db/Recordset.h"

#include <algorithm>

namespace vestrel::ministries {

namespace {

constexpr int kFieldHeight = 285;
constexpr int kLabelWidth = 1695;
constexpr int kLabelBelowBox = 60;
constexpr int kTextStep = 300;
constexpr int kDateTop = 3120;
constexpr int kAmountTop = 3420;
// The stack starts below the dates; shown amounts push it below themselves.
constexpr int kStackTop = 3420;
constexpr int kStackBelowAmounts = 3720;
constexpr int kRemarksBelowLimit = 4320;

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
constexpr std::array<int, kExtraFields> kLabelLefts{0, 3600, 0, 3570, 0, 0, 0, 0, 0, 0};

bool IsText(int field)
{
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
        place.label = LabelAt(k, place.box.top() + kLabelBelowBox);
        place.caption = labels[index].trimmed();
        if (place.caption.isEmpty())
            continue;
        place.shown = true;
        layout.shownFields.push_back(k);
        if (layout.firstShown < 0)
            layout.firstShown = k;
        if (!IsText(k)) {
            top = k < 2 ? kStackTop : kStackBelowAmounts;
            continue;
        }
        place.label.moveTop(top);
        place.box.moveTop(top - kLabelBelowBox);
        top += kTextStep;
    }
    layout.endTop = top;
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

MemberBox NextBox(const MemberBox &from, const std::vector<int> &shownFields)
{
    using Kind = MemberBox::Kind;
    switch (from.kind) {
    case Kind::Name:
        return from.index < 2 ? MemberBox{Kind::Name, from.index + 1} : MemberBox{Kind::Inactive, 0};
    case Kind::Inactive:
        return shownFields.empty() ? MemberBox{} : MemberBox{Kind::Extra, shownFields.front()};
    case Kind::Extra: {
        const auto next = std::upper_bound(shownFields.begin(), shownFields.end(), from.index);
        return next == shownFields.end() ? MemberBox{Kind::Remarks, 0} : MemberBox{Kind::Extra, *next};
    }
    case Kind::None:
    case Kind::Remarks:
        break;
    }
    return {};
}

MemberBox PreviousBox(const MemberBox &from, const std::vector<int> &shownFields)
{
    using Kind = MemberBox::Kind;
    switch (from.kind) {
    case Kind::Name:
        return from.index > 0 ? MemberBox{Kind::Name, from.index - 1} : MemberBox{};
    case Kind::Inactive:
        return {Kind::Name, 2};
    case Kind::Extra: {
        const auto before = std::lower_bound(shownFields.begin(), shownFields.end(), from.index);
        return before == shownFields.begin() ? MemberBox{Kind::Inactive, 0}
                                             : MemberBox{Kind::Extra, *std::prev(before)};
    }
    case Kind::None:
    case Kind::Remarks:
        break;
    }
    return {};
}

QString StreetLine(const FamilyAddress &address)
{
    QString line;
    if (!db::IsNull(address.streetNo))
        line = Text(address.streetNo) + QLatin1Char(' ');
    return line + Text(address.streetName) + QStringLiteral("  ") + Text(address.aptNo);
}

QString CityLine(const FamilyAddress &address, CityGap gap)
{
    QString line;
    if (!db::IsNull(address.city))
        line = Text(address.city) + QStringLiteral("  ");
    const QString between = gap == CityGap::Lookup ? QStringLiteral("    ") : QStringLiteral("  ");
    return line + Text(address.province) + between + Text(address.postalCode);
}

} // namespace vestrel::ministries
