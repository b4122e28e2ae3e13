#pragma once

#include "report/Document.h"
#include "report/ReportResult.h"

namespace vestrel::report {

struct LayoutOptions
{
    QString programFolder; // pictures named by a template are looked up here
};

// Lays out a computed report into pages, by the template's layout kind. Throws ReportError when an
// expression cannot be evaluated.
Document LayOut(const ReportResult &result, const LayoutOptions &options = {});

// A value as a template item shows it, by the item's format ("", "money", "count", "number", "date",
// "longdate").
QString FormatValue(const Value &value, const QString &format);

} // namespace vestrel::report
