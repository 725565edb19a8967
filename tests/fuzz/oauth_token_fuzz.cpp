// Google's token endpoint: the body of a successful answer and of a refusal.
#include "fuzz_support.h"

#include "platform/google_oauth/token_answer.h"

#include <QDateTime>

namespace {
// Accepts 1 to 64 ASCII letters or underscores. For example, "invalid_grant" passes, while
// "invalid-grant" or "error2" fail.
bool isPlainWord(const QString& code) {
    return code.size() <= 64 && !code.isEmpty() && std::ranges::all_of(code, [](QChar c) {
               return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
           });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body = Fuzz::bytes(data, size);

    // The code is shown in a sentence and compared with "invalid_grant".
    const QString code = TokenAnswer::errorCode(body);
    // Besides a plain word, the only code accepted is this fixed sentence.
    Fuzz::check(isPlainWord(code) || code == QLatin1String("no reason given"),
                "a refusal's code is a plain word");

    // Only a body that TokenAnswer::object accepts reaches the credential checks; any other input
    // ends here.
    const Outcome<QJsonObject> answer = TokenAnswer::object(body);
    if (!answer)
        return 0;
    // Taken before credentials are built, so an expiry computed from the answer can't fall before
    // it.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    // The base has an empty token, a refresh token and one scope. An answer without a refresh
    // token must therefore keep "kept-refresh" for the check below to pass.
    const AccessCredentials base{{}, QStringLiteral("kept-refresh"), {QStringLiteral("scope")}};
    const Outcome<AccessCredentials> credentials = TokenAnswer::credentials(*answer, base);
    if (!credentials)
        return 0;
    const AccessToken& token = credentials->accessToken;
    Fuzz::check(!token.type.isEmpty() && !token.data.isEmpty(), "a token has a type and data");
    Fuzz::check(token.expiry >= before && token.expiry <= before.addDays(367),
                "a token expires after now and within a year");
    Fuzz::check(credentials->refreshToken && !credentials->refreshToken->isEmpty(),
                "a refresh token is kept or replaced, never emptied");
    // A scope holding a space would read as two scopes wherever the list is joined with spaces.
    for (const QString& scope : credentials->scopes)
        Fuzz::check(!scope.isEmpty() && !scope.contains(u' '), "a scope is one word");
    // The token goes into every request as "Authorization: <type> <data>".
    Fuzz::check(!Fuzz::hasControlCharacters(token.type) && !Fuzz::hasControlCharacters(token.data),
                "a token cannot split a request's headers");
    return 0;
}
