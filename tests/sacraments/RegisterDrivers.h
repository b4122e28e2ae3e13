#pragma once

#include "support/ScriptedModalHost.h"
#include "support/TempFolders.h"

#include <QString>
#include <QStringList>

// Scripted answers of the register forms' shared dialogs, and the older register files their past-year
// tests open.
namespace vestrel::test {

// A register file in a folder of its own, made from the present layout less some fields of one table (the
// whole table when no field is named). Returns the folder.
QString OlderRegister(const TempFolders &folders, const char *name, const QString &table,
                      const QStringList &dropped);

// The sorting-order dialog answers an option, for the field choice the field clicked in its list; -1
// cancels it.
void DriveSort(ScriptedModalHost &modal, int option, const QString &field = {});

// The past-year picker answers the year and folder; an empty folder cancels it.
void DrivePastYear(ScriptedModalHost &modal, const QString &year, const QString &folder);

} // namespace vestrel::test
