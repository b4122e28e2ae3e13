#pragma once

#include <QFont>
#include <QString>

#include <utility>
#include <vector>

namespace vestrel::report {

// Fonts by role. DejaVu is installed everywhere the program runs, so a report lays out the same on every
// machine; a template may override a role.
struct FontSpec {
    QString family;
    qreal size = 10;
    bool bold = false;
    bool italic = false;
};

class FontTable
{
public:
    FontTable();
    void Override(const QString &role, const FontSpec &spec);
    // The font of a role; an unknown role is the body font.
    QFont Font(const QString &role) const;
    const FontSpec &Spec(const QString &role) const;
    bool Knows(const QString &role) const;

private:
    std::vector<std::pair<QString, FontSpec>> m_roles;
};

// The font at a resolution of 72 dots per inch, so its metrics come out in points.
class PointMetrics
{
public:
    explicit PointMetrics(const QFont &font);
    qreal LineHeight() const;
    qreal Width(const QString &text) const;
    // Breaks a text into lines no wider than width; explicit line breaks are kept.
    QStringList Wrap(const QString &text, qreal width) const;

private:
    QFont m_font;
};

} // namespace vestrel::report
