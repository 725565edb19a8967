/*
 * Adds an adapter to both lookup maps, refusing null or a clash on either key, so the two maps
 * stay paired.
 */
#include "box_adapter_registry.h"

bool BoxAdapterRegistry::add(std::shared_ptr<const BoxAdapter> adapter) {
    if (!adapter || m_byId.contains(adapter->typeId()) || m_byType.contains(adapter->type()))
        return false;
    m_byType.emplace(adapter->type(), adapter);
    m_byId.emplace(adapter->typeId(), std::move(adapter));
    return true;
}
