/*
 * Compares and roughly checks e-mail addresses after trimming; for example, " a@b " passes the
 * check, while "@b", "a@" and "a@b@c" fail.
 */
#include "email_address.h"

#include <algorithm>

bool sameEmailAddress(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool looksLikeEmailAddress(const QString& address) {
    const QString trimmed = address.trimmed();
    const qsizetype at = trimmed.indexOf(u'@');
    return at > 0 && at == trimmed.lastIndexOf(u'@') && at < trimmed.size() - 1 &&
           std::none_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isSpace(); });
}
