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

// What a read of the list's rows found: how many, and the sum of their gifts in ten-thousandths.
struct DonationListRows
{
    qint64 rows = 0;
    qint64 amountUnits = 0;
};

// The same rows as the report reads, joined, selected and ordered alike, each column read once, on a
// connection of its own.
DonationListRows ReadDonationListRaw(const DonationListFiles &files);
// The same on another parish file (one made by bench_make_parish, tried in the program by hand).
DonationListRows ReadDonationListRaw(const QString &parishPath);

// The same of the rows a report holds, for the check that both sides read the same rows.
DonationListRows RowsOf(const report::ReportResult &result);

} // namespace vestrel::bench
