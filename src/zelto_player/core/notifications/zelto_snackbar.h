#pragma once

#include <QObject>
#include <QQueue>
#include <QString>
#include <QTimer>

// Floating notices of three kinds, shown one at a time: each is shown for a fixed time (or until
// the user swipes it away), then the next one follows once the bar has slid out.
class ZeltoSnackbar : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showing READ isShowing NOTIFY currentChanged)
    Q_PROPERTY(QString message READ message NOTIFY currentChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY currentChanged)
    Q_PROPERTY(int slideMs READ slideMs CONSTANT)

public:
    struct Notice {
        QString kind; // "info", "success" or "failure"
        QString message;
    };

    explicit ZeltoSnackbar(int shownMs = 3000, int slideMs = 1000, QObject* parent = nullptr);

    Q_INVOKABLE void info(const QString& message) { enqueue({QStringLiteral("info"), message}); }
    Q_INVOKABLE void success(const QString& message) {
        enqueue({QStringLiteral("success"), message});
    }
    Q_INVOKABLE void failure(const QString& message) {
        enqueue({QStringLiteral("failure"), message});
    }
    // The user swiped the current notice away.
    Q_INVOKABLE void dismiss();

    bool isShowing() const { return m_showing; }
    QString message() const { return m_current.message; }
    QString kind() const { return m_current.kind; }
    int slideMs() const { return m_slideMs; }

Q_SIGNALS:
    void currentChanged();

private:
    void enqueue(Notice notice);
    void showNext();

    int m_shownMs;
    int m_slideMs;
    QQueue<Notice> m_queue;
    Notice m_current;
    bool m_showing = false;
    bool m_leaving = false;
    QTimer m_shownTimer;
    QTimer m_leaveTimer;
};
