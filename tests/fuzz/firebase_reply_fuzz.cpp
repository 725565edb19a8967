// Answers of the identity services (identitytoolkit and securetoken): the first byte picks the
// HTTP status, the rest is the body.
#include "fuzz_support.h"

#include "platform/firebase/auth_error_text.h"
#include "platform/firebase/firebase_token_answer.h"
#include "platform/firebase/rest_reply.h"

namespace {
void checkToken(const std::optional<FirebaseToken>& token, const QDateTime& before) {
    if (!token)
        return;
    Fuzz::check(!token->userId.isEmpty() && !token->idToken.isEmpty() &&
                    !token->refreshToken.isEmpty(),
                "a token has its user, id token and refresh token");
    // An invalid expiry reads as expired: every call would refresh again.
    Fuzz::check(token->expiry.isValid() && token->expiry > before, "a new token expires after now");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static const int statuses[] = {200, 400, 403, 500};
    const RestReply reply =
        RestReply::answered(statuses[data[0] % 4], Fuzz::bytes(data + 1, size - 1));
    Fuzz::check(!reply.isSuccess() || reply.bodyIsJson, "a success carries a JSON object");

    const QString text = authErrorText(reply);
    Fuzz::check(!text.isEmpty(), "a failure is described");
    // The sentence is shown on the sign-in screen and logged.
    Fuzz::check(!Fuzz::hasControlCharacters(text),
                "a shown sign-in error holds no control characters");
    Fuzz::check(!Fuzz::hasControlCharacters(reply.errorCode()),
                "an error code holds no control characters");

    const QDateTime before = QDateTime::currentDateTime();
    checkToken(FirebaseTokenAnswer::signIn(reply.body), before);
    checkToken(FirebaseTokenAnswer::refresh(reply.body), before);
    return 0;
}
