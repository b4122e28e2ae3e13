#pragma once

#include "db/EngineError.h"

#include <QString>

#include <functional>
#include <vector>

namespace vestrel::db {

// A collection of engine objects as the engine shows them: Count, item by position or by name
// (case-insensitive; a missing name or position is 3265), and where the owner allows it Append and Delete. A
// collection is a snapshot taken when it is asked for; ask the owner again after changing it.
template <class T> class Collection
{
public:
    using AppendFn = std::function<void(const T &)>;
    using DeleteFn = std::function<void(const QString &)>;

    Collection() = default;
    explicit Collection(std::vector<T> items, AppendFn append = {}, DeleteFn remove = {})
        : m_items(std::move(items)), m_append(std::move(append)), m_delete(std::move(remove))
    {
    }

    int Count() const { return static_cast<int>(m_items.size()); }

    T Item(int index) const
    {
        if (index < 0 || index >= Count())
            throw EngineError(ErrorNumber::ItemNotFound);
        return m_items[static_cast<size_t>(index)];
    }
    T Item(const QString &name) const
    {
        if (const T *item = Find(name))
            return *item;
        throw EngineError(ErrorNumber::ItemNotFound);
    }
    T operator[](int index) const { return Item(index); }
    T operator[](const QString &name) const { return Item(name); }
    T operator[](const char *name) const { return Item(QString::fromUtf8(name)); }

    bool Contains(const QString &name) const { return Find(name) != nullptr; }

    // Adds an object made by the owner's Create... member (3027 where the collection cannot grow).
    void Append(const T &item)
    {
        if (!m_append)
            throw EngineError(ErrorNumber::ReadOnly);
        m_append(item);
        m_items.push_back(item);
    }
    void Delete(const QString &name)
    {
        if (!m_delete)
            throw EngineError(ErrorNumber::ReadOnly);
        m_delete(name);
        std::erase_if(m_items,
                      [&](const T &item) { return item.Name().compare(name, Qt::CaseInsensitive) == 0; });
    }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    const T *Find(const QString &name) const
    {
        for (const T &item : m_items)
            if (item.Name().compare(name, Qt::CaseInsensitive) == 0)
                return &item;
        return nullptr;
    }

    std::vector<T> m_items;
    AppendFn m_append;
    DeleteFn m_delete;
};

} // namespace vestrel::db
