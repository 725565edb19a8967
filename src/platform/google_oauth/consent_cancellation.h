#pragma once

#include <QObject>

// Lets the user abandon a consent that is waiting for the browser: every running
// consent flow sharing this object ends with an error.
class ConsentCancellation : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    void cancel() { Q_EMIT cancelRequested(); }

Q_SIGNALS:
    void cancelRequested();
};
