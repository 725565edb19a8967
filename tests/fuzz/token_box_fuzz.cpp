// The token box file. The first byte picks how the rest is used: as the file itself (a
// damaged or foreign file), or as plain frames that are sealed with the box's key first, so
// that the frame and token readers behind the encryption are reached too.
#include "fuzz_support.h"

#include "platform/encrypted_box/encrypted_box.h"
#include "zelto_player/features/firebase_auth/data/token_adapter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

namespace {
const QString boxName = QStringLiteral("~@~");
const QString entryKey = QStringLiteral("auth_token");

BoxCipher cipher() {
    return *BoxCipher::fromKey(QByteArray(BoxCipher::keyLength, 'k'));
}

// Each frame of the input is a 2-byte big-endian length and that many plain bytes.
QByteArray sealedFile(const QByteArray& frames) {
    QByteArray file = QByteArrayLiteral("ZBOX\x01");
    for (qsizetype at = 0; at + 2 <= frames.size();) {
        const quint16 length = qFromBigEndian<quint16>(frames.constData() + at);
        const QByteArray sealed = cipher().seal(frames.mid(at + 2, length), boxName.toUtf8());
        QByteArray prefix(4, Qt::Uninitialized);
        qToBigEndian(quint32(sealed.size()), prefix.data());
        file += prefix + sealed;
        at += 2 + length;
    }
    return file;
}

std::unique_ptr<EncryptedBox> openBox(const QString& path, const BoxAdapterRegistry& registry) {
    return EncryptedBox::open(path, boxName, cipher(), {}, registry);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static const QTemporaryDir folder;
    static BoxAdapterRegistry registry;
    static const bool registered = registry.add(std::make_shared<TokenAdapter>());
    Fuzz::check(registered, "the token adapter registers");
    const QString path = folder.filePath(QStringLiteral("box"));

    const QByteArray rest = Fuzz::bytes(data + 1, size - 1);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(data[0] % 2 == 0 ? rest : sealedFile(rest));
    }

    const std::unique_ptr<EncryptedBox> box = openBox(path, registry);
    Fuzz::check(box->length() >= 0 && box->deletedEntries() >= 0, "entry counts are not negative");
    const std::optional<FirebaseToken> token = box->get<FirebaseToken>(entryKey);
    if (token) {
        Fuzz::check(token->expiry.isValid(), "a stored token has a valid expiry");
        const TokenAdapter adapter;
        Fuzz::check(adapter.read(adapter.write(*token)) == token,
                    "a stored token survives a write and read");
    }

    // A change after any file, however damaged, is kept: the box reads back with it.
    const FirebaseToken next{
        QStringLiteral("user"), QStringLiteral("id-token"), QStringLiteral("refresh"),
        QDateTime::fromString(QStringLiteral("2030-01-02T03:04:05.678Z"), Qt::ISODateWithMs)};
    const int length = box->length() + (box->contains(entryKey) ? 0 : 1);
    Fuzz::check(box->put(entryKey, next).has_value(), "a token is stored");
    const std::unique_ptr<EncryptedBox> reopened = openBox(path, registry);
    Fuzz::check(reopened->get<FirebaseToken>(entryKey) == next, "the stored token reads back");
    Fuzz::check(reopened->length() == length, "the other entries read back with it");
    return 0;
}
