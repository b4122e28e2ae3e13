#pragma once

#include <QString>

namespace vestrel::shared {

// The order a record window shows its records in: the field that orders them, and the field of the window's
// name order, which it opens in and goes back to when another order fails.
class RecordOrder
{
public:
    explicit RecordOrder(QString nameField = QStringLiteral("Last Name"));

    // The field the records shown are ordered by.
    const QString &Field() const { return m_field; }
    // The field is the name order's: choosing it shows the name order, not an order by that field.
    bool IsNameOrder(const QString &field) const { return field == m_nameField; }
    void ShowField(const QString &field) { m_field = field; }
    void BackToNameOrder() { m_field = m_nameField; }

    // The find list's caption: the window's own words while the last name orders the records, else the field
    // and " - Name", as the entries read "value - last name".
    QString FindCaption(const QString &byLastName) const;

private:
    QString m_nameField;
    QString m_field;
};

} // namespace vestrel::shared
