/*
 * Builds the encrypted box that keeps the sign-in token across runs. create registers the token
 * adapter, makes sure a box key exists in the secure storage, reads that key back into a cipher,
 * opens the box and loads the stored token. After that, read, write and remove all work on the
 * single entry "auth_token". The key is generated and written only on the first run; every later
 * run decodes the stored one.
 */
#include "hive_store.h"

#include "platform/secure_storage/secure_storage.h"
#include "token_adapter.h"

#include <QStandardPaths>

namespace {
const QString keyName = QStringLiteral("encryptionKey");
const QString boxName = QStringLiteral("~@~");
const QString entryKey = QStringLiteral("auth_token");
constexpr int maxDeletedEntries = 50;
constexpr auto base64Url = QByteArray::Base64UrlEncoding;

// A failed lookup is passed up rather than treated as "absent", since treating it as absent would
// generate and write a key over the one already stored.
QCoro::Task<Outcome<void>> ensureKey(SecureStorage& storage) {
    const auto exists = co_await storage.containsKey(keyName);
    if (!exists)
        co_return std::unexpected(exists.error());
    if (*exists)
        co_return Outcome<void>();
    const QByteArray key = BoxCipher::generateKey();
    // An empty result means no random key could be made, and nothing is written in that case.
    if (key.isEmpty())
        co_return platformError(QStringLiteral("No secure random key could be generated."));
    co_return co_await storage.write(keyName, QString::fromLatin1(key.toBase64(base64Url)));
}

QCoro::Task<Outcome<BoxCipher>> storedCipher(SecureStorage& storage) {
    const auto text = co_await storage.read(keyName);
    if (!text)
        co_return std::unexpected(text.error());
    if (!text->has_value())
        co_return platformError(QStringLiteral("The token box key is missing from the keyring."));
    // Decoding aborts on any bad base64url character, and the cipher is built only from a key that
    // fromKey accepts. A damaged keyring entry therefore ends in an error instead of a wrong
    // cipher.
    const auto decoded = QByteArray::fromBase64Encoding(
        (*text)->toLatin1(), base64Url | QByteArray::AbortOnBase64DecodingErrors);
    auto cipher = decoded ? BoxCipher::fromKey(*decoded) : std::nullopt;
    if (!cipher)
        co_return platformError(
            QStringLiteral("The token box key in the keyring is not a valid 32-byte key."));
    co_return std::move(*cipher);
}
} // namespace

QString HiveStore::defaultBoxDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/zelto_music");
}

HiveStore::HiveStore(std::unique_ptr<EncryptedBoxStore> store, EncryptedBox* box)
    : m_store(std::move(store))
    , m_box(box) {}

QCoro::Task<Outcome<HiveStore>> HiveStore::create(SecureStorage& storage, QString boxDirectory) {
    auto store = std::make_unique<EncryptedBoxStore>(std::move(boxDirectory));
    store->registerAdapter(std::make_shared<TokenAdapter>());
    if (auto key = co_await ensureKey(storage); !key)
        co_return std::unexpected(key.error());
    auto cipher = co_await storedCipher(storage);
    if (!cipher)
        co_return std::unexpected(cipher.error());
    // The callback is given two counts. It ignores the first and answers yes once more than 50
    // entries have been deleted, for example 51.
    const auto box = store->openBox(boxName, std::move(*cipher), [](int, int deletedEntries) {
        return deletedEntries > maxDeletedEntries;
    });
    if (!box)
        co_return std::unexpected(box.error());
    // The store and the box pointer from its openBox are kept together in the returned HiveStore.
    HiveStore hive(std::move(store), *box);
    // The stored token is loaded before the HiveStore is returned, so the caller's first check
    // already sees a session from an earlier run.
    hive.loadCurrentToken();
    co_return hive;
}

std::optional<FirebaseToken> HiveStore::read() {
    return m_box->get<FirebaseToken>(entryKey);
}

Outcome<void> HiveStore::write(const FirebaseToken& token) {
    return m_box->put(entryKey, token);
}

Outcome<void> HiveStore::remove() {
    return m_box->remove(entryKey);
}
