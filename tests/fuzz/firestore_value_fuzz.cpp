// Firestore v1 documents: the typed values of a document's "fields".
#include "fuzz_support.h"

#include "platform/firebase/firestore_value.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QJsonObject document = QJsonDocument::fromJson(Fuzz::bytes(data, size)).object();

    if (const auto fields = decodeFirestoreFields(document.value(u"fields").toObject())) {
        // What the app writes back must read as what it read.
        const auto again = decodeFirestoreFields(encodeFirestoreFields(*fields));
        Fuzz::check(again && *again == *fields, "decoded fields survive an encode and decode");
    }
    if (const auto value = decodeFirestoreValue(document)) {
        const auto again = decodeFirestoreValue(encodeFirestoreValue(*value));
        Fuzz::check(again && *again == *value, "a decoded value survives an encode and decode");
    }
    return 0;
}
