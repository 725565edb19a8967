#pragma once

#include <QByteArray>

#include <optional>
#include <typeindex>

// Turns one record type into the bytes of a box entry and back. Each adapter has a type id
// that is stored with the entry, so a value is only ever read back by the adapter that wrote it.
class BoxAdapter {
public:
    virtual ~BoxAdapter() = default;
    virtual quint8 typeId() const = 0;
    virtual std::type_index type() const = 0;
};

template <typename T> class TypedBoxAdapter : public BoxAdapter {
public:
    std::type_index type() const final { return typeid(T); }

    virtual QByteArray write(const T& value) const = 0;
    // Nothing when the bytes do not hold a valid record.
    virtual std::optional<T> read(const QByteArray& bytes) const = 0;
};
