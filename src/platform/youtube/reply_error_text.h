#pragma once

#include <QString>

class QNetworkReply;

// What went wrong with a reply, naming the server by its host only: media and caption addresses
// are signed for the user (they carry the user's IP address and a signature), so they never
// reach a log or a notice.
QString replyErrorText(const QNetworkReply& reply);
