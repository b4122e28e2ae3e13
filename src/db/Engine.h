#pragma once

// The whole database layer in one include. Module code reads like this:
//
//   Database db = DBEngine::Workspaces(0).OpenDatabase(dataDir + "/Parishio.mdb");
//   Recordset rs = db.OpenRecordset("Weekly", RecordsetType::Table);
//   rs.SetIndex("Weekly");
//   rs.Seek("=", {date, fund});
//   if (rs.NoMatch()) {
//       rs.AddNew();
//       rs.Field("Donation Date") = date;
//       rs.Field("Fund") = fund;
//   } else {
//       rs.Edit();
//   }
//   rs.Field("Total") = rs.Field("Total").ToCurrency() + amount;
//   rs.Update();
//
// Handles (Database, Recordset, TableDef, ...) are cheap to copy and share their object. Failures throw
// EngineError with the engine's number. Field values are QVariant (see Recordset.h for the types).
#include "db/Constants.h"
#include "db/DBEngine.h"
#include "db/Database.h"
#include "db/EngineError.h"
#include "db/FieldType.h"
#include "db/QueryDef.h"
#include "db/Recordset.h"
#include "db/Relation.h"
#include "db/TableDef.h"
