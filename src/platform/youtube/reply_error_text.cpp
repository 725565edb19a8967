#include "reply_error_text.h"

#include "common/printable_text.h"

#include <QNetworkReply>

QString replyErrorText(const QNetworkReply& reply) {
    QString text = reply.errorString();
    const QUrl address = reply.url();
    const QString host = address.host().isEmpty() ? QStringLiteral("the server") : address.host();
    // Qt writes the address into its error texts in any form (a whole URL may not be asked for
    // fully decoded, so that form is decoded here).
    for (const QString& form :
         {address.toString(QUrl::FullyEncoded), address.toString(QUrl::PrettyDecoded),
          QUrl::fromPercentEncoding(address.toEncoded())})
        text.replace(form, host);
    // Whatever form it took, no query of the address is left in the text.
    if (const QString query = address.query(QUrl::FullyEncoded); !query.isEmpty())
        text.replace(query, QStringLiteral("…"));
    // The server's reason phrase is part of it, and reaches the log.
    return printableText(text);
}
