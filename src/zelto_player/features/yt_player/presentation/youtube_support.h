#pragma once

#include <QObject>
#include <QString>

class ManagedExtractor;

// The settings row about the yt-dlp in use: the app's own (version, last update check, the
// JavaScript runtime, an update on request with its progress) or the one the user named.
class YouTubeSupport : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool managed READ isManaged CONSTANT)
    Q_PROPERTY(QString version READ version NOTIFY changed)
    Q_PROPERTY(QString lastChecked READ lastChecked NOTIFY changed)
    Q_PROPERTY(QString runtime READ runtime NOTIFY changed)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
    // 0 to 1 while a download runs and its size is known; -1 otherwise.
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)

public:
    // The app's own yt-dlp.
    explicit YouTubeSupport(ManagedExtractor& extractor, QObject* parent = nullptr);
    // The program the user named, which the app leaves alone.
    explicit YouTubeSupport(QString userProgram, QObject* parent = nullptr);

    bool isManaged() const { return m_extractor != nullptr; }
    QString version() const;
    QString lastChecked() const;
    QString runtime() const;
    bool isBusy() const;
    double progress() const;
    QString problem() const;

    Q_INVOKABLE void updateNow();

Q_SIGNALS:
    void changed();

private:
    ManagedExtractor* m_extractor = nullptr;
    QString m_userProgram;
};
