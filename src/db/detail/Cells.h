/*
 * Holds query result values compactly: each Cell is a tagged union of a 64-bit integer, a double,
 * or an offset and length into one UTF-8 arena, and CellStore owns the cells together with that
 * arena. Read copies one column of the statement's current row into a cell, appending any text to
 * the arena; Value and Text build a QVariant or QString only when asked. A text cell's offset
 * means something only in the arena it was read into, so CopyOf gives each copied cell a new
 * offset.
 */
#pragma once

#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <string>
#include <vector>

namespace vestrel::db::detail {

// A stored value kept compactly: rows of a dynaset or snapshot are many, and their text is kept as UTF-8 in
// one arena, made into QString only when read.
struct Cell
{
    enum Kind : quint8 { Null, Integer, Real, Text };
    union {
        qint64 integer;
        double real;
        struct
        {
            quint32 offset;
            quint32 length;
        } text;
    };
    // kind tells which union member holds the value; a Null cell keeps none.
    Kind kind = Null;
};

struct CellStore
{
    std::vector<Cell> cells;
    std::string arena;

    void Clear()
    {
        cells.clear();
        arena.clear();
    }
    static Cell Read(sqlite3_stmt *stmt, int column, std::string &arena)
    {
        Cell cell;
        switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_NULL:
            // The union is zeroed for Null so a copied cell carries set bytes.
            cell.integer = 0;
            break;
        case SQLITE_INTEGER:
            cell.kind = Cell::Integer;
            cell.integer = sqlite3_column_int64(stmt, column);
            break;
        case SQLITE_FLOAT:
            cell.kind = Cell::Real;
            cell.real = sqlite3_column_double(stmt, column);
            break;
        // Any other column type, blobs included, is read as text; the byte count is asked after
        // sqlite3_column_text so it is the length of the UTF-8 form.
        default: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
            const int length = sqlite3_column_bytes(stmt, column);
            cell.kind = Cell::Text;
            cell.text.offset = static_cast<quint32>(arena.size());
            cell.text.length = static_cast<quint32>(length);
            arena.append(text, static_cast<size_t>(length));
            break;
        }
        }
        return cell;
    }
    void Append(sqlite3_stmt *stmt, int column) { cells.push_back(Read(stmt, column, arena)); }
    // Overwriting a cell appends its new text; the old text's bytes stay in the arena until Clear.
    void Set(size_t index, sqlite3_stmt *stmt, int column) { cells[index] = Read(stmt, column, arena); }
    QVariant Value(size_t index) const
    {
        const Cell &cell = cells[index];
        switch (cell.kind) {
        case Cell::Null:
            return QVariant();
        case Cell::Integer:
            return QVariant(static_cast<qlonglong>(cell.integer));
        case Cell::Real:
            return QVariant(cell.real);
        case Cell::Text:
            break;
        }
        return QVariant(Text(cell));
    }
    QString Text(const Cell &cell) const
    {
        return QString::fromUtf8(arena.data() + cell.text.offset, cell.text.length);
    }
    // This store becomes a copy of `count` cells of another from `first` on, with their text (its memory
    // kept for the next copy).
    void CopyOf(const CellStore &from, size_t first, size_t count)
    {
        Clear();
        // Clear empties this arena first, so copying three cells whose middle one is text at
        // offset 500 in the source gives that cell offset 0 here; clear keeps the string's
        // capacity, which is the memory kept.
        for (size_t i = first; i < first + count; ++i) {
            Cell cell = from.cells[i];
            if (cell.kind == Cell::Text) {
                cell.text.offset = static_cast<quint32>(arena.size());
                arena.append(from.arena, from.cells[i].text.offset, cell.text.length);
            }
            cells.push_back(cell);
        }
    }
};

} // namespace vestrel::db::detail
