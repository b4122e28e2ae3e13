#pragma once

#include "db/Database.h"
#include "db/Recordset.h"

#include <QString>
#include <QStringView>

#include <unordered_map>

// Kept in the header, so the rules of any module (the donation form's name list) use it without linking the
// shared forms.
namespace vestrel::shared {

// What tells a family from another of the same name: three families can all be "Mr. & Mrs. John Smith".
struct FamilyPlace
{
    QString envelope; // as stored, right-aligned; blanks for none
    QString streetNo;
    QString streetName;
    QString city;
};

// The place as a list shows it beside a name: "Env. 12, 14 Elm Street, Ottawa"; a part that is empty is left
// out, so a family without an envelope reads "14 Elm Street, Ottawa".
inline QString FamilyPlaceText(const FamilyPlace &place)
{
    // Built in one text: a find list makes thousands of these while the user waits.
    const QStringView envelope = QStringView(place.envelope).trimmed();
    const QStringView streetNo = QStringView(place.streetNo).trimmed();
    const QStringView streetName = QStringView(place.streetName).trimmed();
    const QStringView city = QStringView(place.city).trimmed();
    QString text;
    text.reserve(envelope.size() + streetNo.size() + streetName.size() + city.size() + 12);
    const auto next = [&text] {
        if (!text.isEmpty())
            text += QLatin1String(", ");
    };
    if (!envelope.isEmpty()) {
        text += QLatin1String("Env. ");
        text += envelope;
    }
    if (!streetNo.isEmpty() || !streetName.isEmpty()) {
        next();
        text += streetNo;
        if (!streetNo.isEmpty() && !streetName.isEmpty())
            text += QLatin1Char(' ');
        text += streetName;
    }
    if (!city.isEmpty()) {
        next();
        text += city;
    }
    return text;
}

// A family as every list from which one is chosen shows it: its name, then its place
// ("Smith, John — Env. 12, 14 Elm Street, Ottawa"); the name alone when the place is empty.
inline QString FamilyChoiceText(const QString &name, const QString &placeText)
{
    return placeText.isEmpty() ? name : name + QStringLiteral(" \u2014 ") + placeText;
}
inline QString FamilyChoiceText(const QString &name, const FamilyPlace &place)
{
    return FamilyChoiceText(name, FamilyPlaceText(place));
}

// The place of the family a recordset stands on: its fields Envelope, Street No, Street Name and City.
inline FamilyPlace FamilyPlaceOf(const db::Recordset &family)
{
    return {family.Field("Envelope").ToString(), family.Field("Street No").ToString(),
            family.Field("Street Name").ToString(), family.Field("City").ToString()};
}

// Every family's place by ID, read in one query, for a list whose own source names the families only.
inline std::unordered_map<int, FamilyPlace> FamilyPlaces(const db::Database &parish)
{
    std::unordered_map<int, FamilyPlace> places;
    for (db::Recordset family =
             parish.OpenRecordset(QStringLiteral("Select ID, Envelope, [Street No], [Street Name], City "
                                                 "from Parishioners"),
                                  db::RecordsetType::Snapshot);
         !family.Eof(); family.MoveNext())
        places.emplace(family.Field("ID").ToInt(), FamilyPlaceOf(family));
    return places;
}

// The name with the place of the family of that ID among `places`; the name alone for one not among them.
inline QString FamilyChoiceText(const QString &name, const std::unordered_map<int, FamilyPlace> &places,
                                int id)
{
    const auto place = places.find(id);
    return place == places.end() ? name : FamilyChoiceText(name, place->second);
}

} // namespace vestrel::shared
