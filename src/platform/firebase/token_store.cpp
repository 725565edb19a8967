/*
 * Keeps the in-memory token first, then asks the subclass's persistence to follow.
 */
#include "token_store.h"

#include "common/logging.h"

void TokenStore::setToken(FirebaseToken token) {
    m_token = std::move(token);
    if (auto written = write(*m_token); !written)
        qCWarning(lcAccount).noquote() << written.error().message;
}

Outcome<void> TokenStore::clear() {
    m_token.reset();
    return remove();
}
