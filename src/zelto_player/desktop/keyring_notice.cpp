/*
 * Turns a keyring check into the notice a user sees. cause picks one sentence per problem kind:
 * what could not be kept and what to do about it. keyringNotice then adds what still works for the
 * rest of the run. An empty result means there is no notice to show.
 */
#include "keyring_notice.h"

namespace {
const QString kept = QStringLiteral("your sign-in, settings and google drive access");

// Returns empty only for KeyringProblem::None, which keyringNotice treats as "no notice". The
// final return covers a value outside the listed cases.
QString cause(const KeyringCheck& check) {
    switch (check.problem) {
    case KeyringProblem::None:
        return {};
    case KeyringProblem::Missing:
        return QStringLiteral("no keyring is running, where zelto music keeps ") + kept +
               QStringLiteral(". install gnome-keyring (or kwallet's secret service on kde), "
                              "then start zelto music again.");
    case KeyringProblem::Locked:
        return QStringLiteral("the keyring stayed locked, so zelto music cannot keep ") + kept +
               QStringLiteral(" there. unlock it when asked at the next start.");
    case KeyringProblem::Failing:
        // Only Failing quotes check.detail, in parentheses, so the user sees the underlying error.
        return QStringLiteral("the keyring could not be used (") + check.detail +
               QStringLiteral("), so zelto music cannot keep ") + kept +
               QStringLiteral(" there. start zelto music again to retry.");
    }
    return {};
}
} // namespace

QString keyringNotice(const KeyringCheck& check) {
    const QString why = cause(check);
    if (why.isEmpty())
        return {};
    return why + QStringLiteral(" for now you can sign in, play and stream as usual: ") + kept +
           QStringLiteral(" last until the app closes, and nothing secret is saved to disk.");
}
