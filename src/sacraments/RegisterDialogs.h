#pragma once

#include <QString>

#include <functional>

namespace vestrel::sacraments {

// Which file a register form shows when it asks for its reports.
enum class RegisterView { Register, Applicants };

// Opens the report dialog of a register form modally: the register report dialog for the register view,
// the applicant report dialog for the applicants. It is handed the register's table ("Baptism",
// "Confirmation", "First Eucharist", "Marriage" or "Death"), the folder its data file lies in (a past
// year's folder, else the data folder), the ID of the record on show (0 on the placeholder row) and the
// view. A form that is given none keeps its Reports button disabled.
using ReportOpener =
    std::function<void(const QString &SacTable, const QString &PastDir, qint16 IDNum, RegisterView view)>;

// Opens the certificate dialog modally for one record of a register: its table ("Baptism",
// "Confirmation", "First Eucharist", "Marriage" or "Death"), its ID, and the folder of the register file
// (empty for the current data). The register forms are handed one and call it from their Certificate
// button and F11.
using CertificateOpener = std::function<void(const QString &cTable, qint16 IDNum, const QString &PastDir)>;

} // namespace vestrel::sacraments
