#pragma once

#include <QObject>
#include <QPointer>

// Lets the user abandon a consent that is waiting for the browser: every running
// consent flow sharing this object ends with an error. It also tells whether any of
// them is waiting, so a screen can offer the cancel only then.
class ConsentCancellation : public QObject {
    Q_OBJECT

public:
    // Counts one consent as waiting for the browser for as long as it lives.
    class Waiting {
    public:
        explicit Waiting(QPointer<ConsentCancellation> cancellation)
            : m_cancellation(std::move(cancellation)) {
            if (m_cancellation)
                m_cancellation->changeWaiting(+1);
        }
        ~Waiting() {
            if (m_cancellation)
                m_cancellation->changeWaiting(-1);
        }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        QPointer<ConsentCancellation> m_cancellation;
    };

    using QObject::QObject;

    bool isWaiting() const { return m_waiting > 0; }
    void cancel() { Q_EMIT cancelRequested(); }

Q_SIGNALS:
    void cancelRequested();
    void waitingChanged();

private:
    void changeWaiting(int change) {
        const bool wasWaiting = isWaiting();
        m_waiting += change;
        if (wasWaiting != isWaiting())
            Q_EMIT waitingChanged();
    }

    int m_waiting = 0;
};
