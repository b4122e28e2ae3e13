#pragma once

// The whole database layer in one include.
#include "db/Constants.h"
#include "db/DBEngine.h"
#include "db/Database.h"
#include "db/EngineError.h"
#include "db/FieldType.h"
#include "db/QueryDef.h"
#include "db/Recordset.h"
#include "db/Relation.h"
#include "db/TableDef.h"
