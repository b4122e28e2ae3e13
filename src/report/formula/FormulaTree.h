#pragma once

#include "report/formula/FormulaValue.h"

#include <QString>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vestrel::report {

// A formula that cannot be read or evaluated. The message is readable as it stands and names the
// position (counted from 1) where the fault lies, when there is one.
class FormulaError : public std::runtime_error
{
public:
    explicit FormulaError(const QString &message, int position = -1);
    const QString &Message() const noexcept { return m_message; }
    // 0-based offset into the formula text, or -1.
    int Position() const noexcept { return m_position; }

private:
    QString m_message;
    int m_position;
};

enum class FormulaOp {
    // unary
    Negate,
    Not,
    // binary
    Add,
    Subtract,
    Multiply,
    Divide,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    And,
    Or,
};

// One node of a parsed formula. A chain of one precedence level ("a + b - c", "x or y or z") is a left spine
// of Binary nodes, ((a + b) - c): however long, it is walked with a loop, never by recursion.
struct FormulaNode
{
    FormulaNode() = default;
    // Frees the tree below without recursion, so a spine of any length cannot overflow the stack.
    ~FormulaNode();
    FormulaNode(const FormulaNode &) = delete;
    FormulaNode &operator=(const FormulaNode &) = delete;

    enum class Kind {
        Literal,    // value
        Field,      // table, field
        FormulaRef, // name ({@Name})
        Unary,      // op, children[0]
        Binary,     // op, children[0..1]
        Call,       // name (as the function is known, e.g. "Month"), children = arguments
        If,         // children: condition, then, [else]
    };

    Kind kind = Kind::Literal;
    int position = 0; // 0-based offset of the node's first character in the formula text
    Value value;
    QString table;
    QString field;
    QString name;
    FormulaOp op = FormulaOp::Add;
    std::vector<std::unique_ptr<FormulaNode>> children;
};

// The Binary nodes of the left spine that starts at node, top first; empty when node is not Binary. The
// leftmost operand is the last one's children[0].
std::vector<const FormulaNode *> LeftSpine(const FormulaNode &node);

// A formula's text as a message shows it: whole, unless it is longer than anyone would read.
QString FormulaTextForMessage(const QString &text);

// A parsed formula: the text and its one syntax tree, shared by the interpreter and the translator.
class Formula
{
public:
    Formula() = default;
    // Reads the text; throws FormulaError with a readable message and the position of the fault.
    static Formula Parse(const QString &text);

    const QString &Text() const { return m_text; }
    // nullptr for an empty formula (blank text).
    const FormulaNode *Root() const { return m_root.get(); }
    bool IsEmpty() const { return m_root == nullptr; }

    // Every {Table.Field} and every {@Formula} named, for checks against a schema or a template.
    struct FieldName
    {
        QString table;
        QString field;
    };
    std::vector<FieldName> Fields() const;
    std::vector<QString> FormulaNames() const;

private:
    QString m_text;
    std::shared_ptr<const FormulaNode> m_root;
};

// One "Name= expression" assignment as the dialogs write it into a formula slot ("Name = expr" too).
struct FormulaAssignment
{
    QString name;
    QString expression;
};
// Splits a slot's text at the first "="; throws FormulaError when there is no name before it or
// nothing after it.
FormulaAssignment SplitAssignment(const QString &slotText);

} // namespace vestrel::report
