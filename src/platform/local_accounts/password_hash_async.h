#pragma once

#include "password_hash.h"

#include <QCoroTask>

// The same as password_hash.h, computed on Qt's thread pool so the event loop keeps running for
// the fraction of a second a hash takes. The task resumes on the awaiting thread.
QCoro::Task<Outcome<QString>>
hashPasswordAsync(QString password, ScryptParameters parameters = defaultScryptParameters());
QCoro::Task<bool> verifyPasswordAsync(QString password, QString encoded);
