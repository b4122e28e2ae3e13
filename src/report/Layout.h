#pragma once

#include "report/Document.h"
#include "report/ReportResult.h"

#include <map>

namespace vestrel::report {

struct LayoutOptions
{
    QString programFolder; // pictures named by a template are looked up here
    // Pictures handed to the run by name, found before the program folder's; an unreadable one is an error.
    std::map<QString, QString> pictures;
};

// Lays out a computed report into pages, by the template's layout kind. Throws ReportError when an
// expression cannot be evaluated.
Document LayOut(const ReportResult &result, const LayoutOptions &options = {});

// A value as a template item shows it, by the item's format ("", "money", "count", "number", "date",
// "longdate").
QString FormatValue(const Value &value, const QString &format);

} // namespace vestrel::report
