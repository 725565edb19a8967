#pragma once

#include "common/platform_error.h"

#include <QByteArray>
#include <QString>
#include <QUrlQuery>

#include <optional>

// The browser's request to the loopback redirect address, and the consent answer it carries.
namespace RedirectAnswer {
// The query of a request for the redirect address itself ("GET /?state=..&code=.. HTTP/1.1");
// none for any other request (a browser also asks for a favicon).
std::optional<QUrlQuery> query(const QByteArray& requestHead);
// The authorization code of the answer, or why the answer is refused.
[[nodiscard]] Outcome<QString> code(const QUrlQuery& answer, const QByteArray& expectedState);
} // namespace RedirectAnswer
