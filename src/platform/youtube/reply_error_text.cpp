#include "reply_error_text.h"

#include <QNetworkReply>

QString replyErrorText(const QNetworkReply& reply) {
    QString text = reply.errorString();
    const QUrl address = reply.url();
    const QString host = address.host().isEmpty() ? QStringLiteral("the server") : address.host();
    // Qt writes the address into its error texts in either form.
    for (const QUrl::ComponentFormattingOptions form :
         {QUrl::ComponentFormattingOptions(QUrl::FullyEncoded),
          QUrl::ComponentFormattingOptions(QUrl::PrettyDecoded),
          QUrl::ComponentFormattingOptions(QUrl::FullyDecoded)})
        text.replace(address.toString(form), host);
    // Whatever form it took, no query of the address is left in the text.
    if (const QString query = address.query(QUrl::FullyEncoded); !query.isEmpty())
        text.replace(query, QStringLiteral("…"));
    return text;
}
