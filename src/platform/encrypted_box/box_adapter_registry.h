#pragma once

#include "box_adapter.h"

#include <map>
#include <memory>

// The adapters known to a box store, one per type id and one per record type.
class BoxAdapterRegistry {
public:
    // False when the type id or the record type already has an adapter.
    bool add(std::shared_ptr<const BoxAdapter> adapter);

    template <typename T> const TypedBoxAdapter<T>* adapterFor() const {
        const auto found = m_byType.find(typeid(T));
        return found == m_byType.end()
                   ? nullptr
                   : static_cast<const TypedBoxAdapter<T>*>(found->second.get());
    }

    bool hasTypeId(quint8 typeId) const { return m_byId.contains(typeId); }

private:
    std::map<quint8, std::shared_ptr<const BoxAdapter>> m_byId;
    std::map<std::type_index, std::shared_ptr<const BoxAdapter>> m_byType;
};
