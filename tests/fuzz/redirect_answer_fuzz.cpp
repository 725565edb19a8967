// The request a browser sends to the loopback redirect address at the end of a consent.
#include "fuzz_support.h"

#include "platform/google_oauth/redirect_answer.h"

#include <QUrl>

namespace {
const QByteArray expectedState = QByteArrayLiteral("Zk3-state_9");
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray head = Fuzz::bytes(data, size);

    if (const std::optional<QUrlQuery> query = RedirectAnswer::query(head)) {
        Fuzz::check(head.startsWith("GET "), "only a GET request carries the answer");
        const Outcome<QString> code = RedirectAnswer::code(*query, expectedState);
        if (code) {
            Fuzz::check(!code->isEmpty(), "an accepted answer carries a code");
            Fuzz::check(
                query->queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded).toLatin1() ==
                    expectedState,
                "an accepted answer carries this sign-in's state");
        } else {
            // The refusal is shown as one sentence.
            Fuzz::check(!Fuzz::hasControlCharacters(code.error().message),
                        "a refusal holds no control characters");
        }
    }

    // Whatever code Google sends, percent-encoded in the redirect, comes back unchanged. (Latin-1
    // characters: QUrl turns Unicode's noncharacters, such as U+BFFFF, into U+FFFD.)
    const QString sent = QString::fromLatin1(head);
    if (sent.isEmpty())
        return 0;
    const QByteArray request = "GET /?state=" + expectedState +
                               "&code=" + QUrl::toPercentEncoding(sent) +
                               "&scope=x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const std::optional<QUrlQuery> query = RedirectAnswer::query(request);
    Fuzz::check(query.has_value(), "a redirect request is recognised");
    const Outcome<QString> code = RedirectAnswer::code(*query, expectedState);
    Fuzz::check(code && *code == sent, "a percent-encoded code reads back unchanged");
    return 0;
}
