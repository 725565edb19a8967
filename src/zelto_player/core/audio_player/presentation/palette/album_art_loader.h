#pragma once

#include <QCoroTask>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// Loads a cover image from its address (network, resource or file), giving up after a time limit.
class AlbumArtLoader : public QObject {
    Q_OBJECT

public:
    explicit AlbumArtLoader(std::chrono::milliseconds limit = std::chrono::seconds(15),
                            QObject* parent = nullptr);

    // The decoded image, or nothing when it cannot be had in time or is not an image.
    QCoro::Task<std::optional<QImage>> load(QString address);

    // Reads the images of "image:" addresses (the views' image providers), on a worker thread.
    using LocalImages = std::function<std::optional<QImage>(const QUrl& address)>;
    void setLocalImages(LocalImages images) { m_localImages = std::move(images); }

private:
    LocalImages m_localImages;
    QNetworkAccessManager m_network;
    std::chrono::milliseconds m_limit;
};
