#pragma once

#include "report/formula/FormulaTree.h"

#include <vector>

namespace vestrel::report {

// What the interpreter asks of the report being run: field values of the current row, the other
// formulas by name, and the facts of the print run.
class FormulaContext
{
public:
    virtual ~FormulaContext() = default;

    // The field's value in the current row; a Null carries the field's kind (Value::Null(kind)).
    // Throw FormulaError for a field the report does not know.
    virtual Value Field(const QString &table, const QString &field) const = 0;
    // The same for a field node of a parsed formula; a context may remember what the node resolved to.
    virtual Value FieldOf(const FormulaNode &node) const;
    // The parsed formula of that name, or nullptr when there is none (an error is raised then).
    virtual const Formula *FindFormula(const QString &name) const;
    // The same for a {@Name} node of a parsed formula; a context may remember what the node named.
    virtual const Formula *FormulaOf(const FormulaNode &node) const;
    virtual QDate PrintDate() const;
    virtual int PageNumber() const;
    virtual int TotalPageCount() const;
    // Sum(x[, ...]) and Count(x[, ...]) over the current group; function is "Sum" or "Count".
    // The default refuses them (they belong to the report engine's groups).
    virtual Value Aggregate(const QString &function, const std::vector<const FormulaNode *> &arguments) const;
};

// Evaluates a parsed formula for the current row. {@Name} references are followed through the
// context with cycle detection. Throws FormulaError for type faults, unknown names and cycles.
Value Evaluate(const Formula &formula, const FormulaContext &context);
Value Evaluate(const FormulaNode &node, const FormulaContext &context);

// A condition (selection, group selection): an empty formula is true, a Null is false; a value
// that is not a boolean is an error.
bool EvaluateCondition(const Formula &formula, const FormulaContext &context);

// Text comparison as the data layer sorts text: without regard to case, accents beside their base.
int CompareFormulaText(const QString &a, const QString &b);

} // namespace vestrel::report
