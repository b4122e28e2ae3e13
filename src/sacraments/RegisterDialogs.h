#pragma once

#include "shared/rules/RecordTraits.h"

#include <QString>

#include <functional>

namespace vestrel::sacraments {

// Which file a register form shows when it asks for its reports, and the report dialog of a register form
// (the register report dialog for the register view, the applicant report dialog for the applicants).
using RegisterView = shared::RecordView;
using ReportOpener = shared::ReportOpener;

// Opens the certificate dialog modally for one record of a register: its table ("Baptism",
// "Confirmation", "First Eucharist", "Marriage" or "Death"), its ID, and the folder of the register file
// (empty for the current data). The register forms are handed one and call it from their Certificate
// button and F11.
using CertificateOpener = std::function<void(const QString &cTable, qint16 IDNum, const QString &PastDir)>;

} // namespace vestrel::sacraments
