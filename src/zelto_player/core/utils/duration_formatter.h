#pragma once

#include <QString>

// Whole seconds as "MM:SS"; minutes keep growing past 59 and are never carried into hours.
QString formatedTime(qint64 seconds);
