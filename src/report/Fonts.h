#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <utility>
#include <vector>

namespace vestrel::report {

// Fonts by role. DejaVu is installed everywhere the program runs, so a report lays out the same on every
// machine; a template may override a role.
struct FontSpec
{
    QString family;
    qreal size = 10;
    bool bold = false;
    bool italic = false;
};

class FontTable
{
public:
    FontTable();
    void Override(const QString &role, const FontSpec &face);
    // The font of a role; an unknown role is the body font.
    QFont Font(const QString &role) const;
    const FontSpec &Face(const QString &role) const;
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
    qreal Ascent() const;
    qreal Width(const QString &text) const;
    bool Fits(const QString &text, qreal width) const;
    // The text cut to the width, with an ellipsis where it was cut.
    QString Fit(const QString &text, qreal width) const;
    // Breaks a text into lines no wider than width; explicit line breaks are kept.
    QStringList Wrap(const QString &text, qreal width) const;

private:
    // The width as the sum of each character's advance: exact enough without kerning, and far quicker than
    // shaping, so only texts near their limit are measured whole.
    qreal QuickWidth(const QString &text) const;

    QFont m_font;
    QFontMetricsF m_metrics;
    // The advance of each character QuickWidth takes, by its code; negative until measured.
    mutable std::vector<qreal> m_advances;
};

} // namespace vestrel::report
