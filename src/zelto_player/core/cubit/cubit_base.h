#pragma once

#include <QObject>
#include <QString>

// The QML-facing side of every state holder: the current state's name and a change signal.
class CubitBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)

public:
    using QObject::QObject;
    virtual QString stateName() const = 0;

Q_SIGNALS:
    void stateChanged();
};
