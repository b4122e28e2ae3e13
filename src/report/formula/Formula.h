#pragma once

// The report formula language: parse once, then evaluate or translate to SQL.
#include "report/formula/FormulaInterpreter.h"
#include "report/formula/FormulaSql.h"
#include "report/formula/FormulaText.h"
#include "report/formula/FormulaTree.h"
#include "report/formula/FormulaValue.h"
