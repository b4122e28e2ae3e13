#pragma once

#include <QString>

namespace vestrel::report {

// The name of the data layer's text collation, under which SQLite compares text as the
// interpreter does (CompareFormulaText).
QString TextCollationName();

} // namespace vestrel::report
