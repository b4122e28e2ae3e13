/*
 * Stores a run's rows compactly and looks up its columns, formulas and totals by name. RowTable
 * packs each value into an eight-byte union plus one kind byte, and groups the rows in blocks of
 * kBlockRows. Texts go into one shared list, and a column that repeats the text of its previous
 * stored text reuses that text's index. push_back fixes the column count from the first row. At
 * rebuilds a Value from the kind byte. Keep rebuilds the blocks in a given order and keeps the
 * text list whole. CompiledReport searches its plain formulas, then the group summaries, then the
 * report summaries, and the first name that matches wins.
 */
#include "report/ReportResult.h"

#include "report/RowContext.h"

#include <limits>

namespace vestrel::report {

// Trimmed and lower-cased: " Gifts " and "Amount" give "gifts.amount".
QString ColumnKey(const QString &table, const QString &field)
{
    return table.trimmed().toLower() + QLatin1Char('.') + field.trimmed().toLower();
}

namespace {

// Marks a column with no text kept yet, so the first text of each column is always stored.
constexpr quint32 kNoText = std::numeric_limits<quint32>::max();

} // namespace

void RowTable::clear()
{
    m_count = 0;
    m_blocks.clear();
    m_texts.clear();
    // m_columns is kept; m_lastText is reset so no column points into the emptied text list.
    m_lastText.assign(m_columns, kNoText);
}

RowTable::Block &RowTable::BlockFor(size_t row)
{
    // Appends at most one block, so rows must be asked for in order; row 4096 adds the second
    // block.
    if (row / kBlockRows >= m_blocks.size()) {
        Block &block = m_blocks.emplace_back();
        // Reserving a whole block up front means its vectors never reallocate while rows fill it.
        block.values.reserve(kBlockRows * m_columns);
        block.kinds.reserve(kBlockRows * m_columns);
    }
    return m_blocks[row / kBlockRows];
}

void RowTable::push_back(const std::vector<Value> &row)
{
    // Only the first row into an empty table sets the column count.
    if (m_count == 0 && m_blocks.empty()) {
        m_columns = row.size();
        m_lastText.assign(m_columns, kNoText);
    }
    Q_ASSERT(row.size() == m_columns);
    Block &block = BlockFor(m_count);
    for (size_t c = 0; c < m_columns; ++c) {
        const Value &value = row[c];
        Stored stored{};
        switch (value.Kind()) {
        case ValueKind::Null:
            break;
        case ValueKind::Boolean:
            stored.flag = value.AsBoolean();
            break;
        case ValueKind::Number:
            stored.real = value.AsNumber();
            break;
        case ValueKind::Date:
            stored.real = value.AsDayNumber();
            break;
        case ValueKind::Currency:
            stored.whole = value.AsCurrency();
            break;
        case ValueKind::Text: {
            QString text = value.AsText();
            quint32 &last = m_lastText[c];
            // Compares only with the same column's previous text: "A", "A", "B", "A" keeps A, B, A
            // as three texts, with indexes 0, 0, 1, 2.
            if (last == kNoText || m_texts[last] != text) {
                last = quint32(m_texts.size());
                m_texts.push_back(std::move(text));
            }
            stored.text = last;
            break;
        }
        }
        block.values.push_back(stored);
        // The low four bits hold the kind and the high four hold the hint; At reads the hint only
        // for a Null.
        block.kinds.push_back(quint8(quint8(value.Kind()) | quint8(value.KindHint()) << 4));
    }
    ++m_count;
}

void RowTable::pop_back()
{
    Q_ASSERT(m_count > 0);
    --m_count;
    Block &block = m_blocks[m_count / kBlockRows];
    block.values.resize(block.values.size() - m_columns);
    block.kinds.resize(block.kinds.size() - m_columns);
    // The removed row was the first of its block, so the empty block goes too: a count going from
    // 4097 to 4096 drops the second block.
    if (m_count % kBlockRows == 0)
        m_blocks.pop_back();
}

Value RowTable::At(size_t row, size_t column) const
{
    const Block &block = m_blocks[row / kBlockRows];
    // Row 5000 of three columns: block 1, at (5000 - 4096) * 3 + column = 2712 + column.
    const size_t at = (row % kBlockRows) * m_columns + column;
    const Stored stored = block.values[at];
    switch (ValueKind(block.kinds[at] & 0xf)) {
    case ValueKind::Null:
        break;
    case ValueKind::Boolean:
        return Value::Boolean(stored.flag);
    case ValueKind::Number:
        return Value::Number(stored.real);
    case ValueKind::Date:
        return Value::Date(stored.real);
    case ValueKind::Currency:
        return Value::Currency(stored.whole);
    case ValueKind::Text:
        return Value::Text(m_texts[stored.text]);
    }
    // Null falls through to here and keeps the kind stored four bits up.
    return Value::Null(ValueKind(block.kinds[at] >> 4));
}

// Places may omit or repeat rows; stored values are copied raw, and text indexes stay valid
// because the whole text list moves over.
void RowTable::Keep(const std::vector<int> &places)
{
    RowTable kept;
    kept.m_columns = m_columns;
    // Reset so a later push_back starts each column afresh rather than reusing the index of a row
    // that may be gone.
    kept.m_lastText.assign(m_columns, kNoText);
    for (const int place : places) {
        const Block &from = m_blocks[size_t(place) / kBlockRows];
        const size_t at = (size_t(place) % kBlockRows) * m_columns;
        Block &to = kept.BlockFor(kept.m_count);
        to.values.insert(to.values.end(), from.values.begin() + qsizetype(at),
                         from.values.begin() + qsizetype(at + m_columns));
        to.kinds.insert(to.kinds.end(), from.kinds.begin() + qsizetype(at),
                        from.kinds.begin() + qsizetype(at + m_columns));
        ++kept.m_count;
    }
    kept.m_texts = std::move(m_texts);
    *this = std::move(kept);
}

int ReportResult::ColumnIndex(const QString &table, const QString &field) const
{
    return columnIndex.value(ColumnKey(table, field), -1);
}

Value ReportResult::FieldValue(int row, const QString &table, const QString &field) const
{
    const int column = ColumnIndex(table, field);
    if (column < 0 || row < 0 || row >= int(rows.size()))
        return Value::Null();
    return rows.At(size_t(row), size_t(column));
}

Value ReportResult::FormulaValue(int row, const QString &name) const
{
    const Formula *formula = nullptr;
    // Searches only the plain formulas, not the summaries; the first name that matches wins.
    for (const auto &[n, f] : compiled->formulas)
        if (!formula && n.compare(name, Qt::CaseInsensitive) == 0)
            formula = &f;
    if (!formula || row < 0 || row >= int(rows.size()))
        return Value::Null();
    // The context spans every row, so Sum and Count cover the whole report.
    RowContext all(*this);
    all.first = 0;
    all.last = int(rows.size()) - 1;
    all.row = row;
    return Evaluate(*formula, all);
}

Value ReportResult::Total(const QString &name) const
{
    for (const auto &[n, v] : totals)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return Value::Null();
}

const Formula *CompiledReport::FindFormula(const QString &name) const
{
    for (const auto &[n, f] : formulas)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    for (const auto &level : groupSummaries)
        for (const auto &[n, f] : level)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return &f;
    for (const auto &[n, f] : reportSummaries)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const Formula &CompiledReport::Expression(const QString &text) const
{
    // An unknown text gets this shared empty formula, so callers always receive a reference.
    static const Formula empty;
    const auto it = expressions.constFind(text);
    return it == expressions.constEnd() ? empty : it.value();
}

} // namespace vestrel::report
