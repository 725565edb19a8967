#include "password_hash_async.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

// The pool threads get copies of their inputs and run pure functions: nothing is shared. No
// capturing lambda here: g++ 12 frees one written inside a co_await expression twice.
QCoro::Task<Outcome<QString>> hashPasswordAsync(QString password, ScryptParameters parameters) {
    const QFuture<Outcome<QString>> hashed =
        QtConcurrent::run(&hashPassword, std::move(password), parameters);
    co_return co_await hashed;
}

QCoro::Task<bool> verifyPasswordAsync(QString password, QString encoded) {
    const QFuture<bool> verified =
        QtConcurrent::run(&verifyPassword, std::move(password), std::move(encoded));
    co_return co_await verified;
}
