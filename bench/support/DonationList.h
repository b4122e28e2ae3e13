#pragma once

#include "report/ReportControl.h"

#include <QString>
#include <QTemporaryDir>

// The List of Individual Donations at parish scale, for the benchmarks that time it: its files, its control
// as the dialog sets it, and the raw read of its rows.
namespace vestrel::bench {

// A parish of 5,000 families with a gift from every family every Sunday of a year (now and then to fund A),
// and a program folder with the report's template; made when constructed.
struct DonationListFiles
{
    DonationListFiles();

    QTemporaryDir dir;
    QString parish, program;
};

// The control as the dialog sets it for the list with its first options (all parishioners, no range, the
// letterhead and the date of printing, no past year).
report::ReportControl DonationListControl(const DonationListFiles &files);

// The same rows as the report reads, joined, selected and ordered alike, each column read once, on a
// connection of its own; returns the row count.
qint64 ReadDonationListRaw(const DonationListFiles &files);
// The same on another parish file (one made by bench_make_parish, tried in the program by hand).
qint64 ReadDonationListRaw(const QString &parishPath);

} // namespace vestrel::bench
