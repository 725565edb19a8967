// A Drive folder of 5,000 audio files (five pages of 1,000): the time from GDriveListing::reload()
// to its model holding every row, and to the next frame of a window whose list shows the rows as
// the cloud page does, against the same five files.list requests replayed with
// QNetworkAccessManager alone. Run with bench/drive/run.sh (keyring, display).
#include "zelto_player/features/cloud/data/g_drive_impl.h"
#include "zelto_player/features/cloud/drive_fixture.h"
#include "zelto_player/features/cloud/presentation/g_drive_listing.h"

#include "platform/google_oauth/authenticated_http_client.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickView>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(zelto_player_uiPlugin)

namespace {
constexpr int kFiles = 5000;
constexpr int kRounds = 9;
const QByteArray filesPath = "/drive/v3/files";

double median(QList<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// The cloud page's list with its rows' view, fed by the listing's model.
const QByteArray listQml = R"(
import QtQuick
import zelto_player_ui

ZeltoListView {
    width: 1000
    height: 800
    model: driveItems
    delegate: ZeltoMusicInfoWithAlbumArt {
        required property string name
        required property string thumbnailLink
        required durationMs
        width: ListView.view.width
        title: name
        albumArtUrl: thumbnailLink
    }
}
)";

// Audio files as the app uploads them: a name, its type, length and artist in appProperties.
void fillFolder(DriveTestServer& drive, const QString& folderId) {
    for (int n = 0; n < kFiles; ++n) {
        DriveTestItem item;
        item.name = QStringLiteral("Track %1.mp3").arg(n, 4, 10, QLatin1Char('0'));
        item.mimeType = QStringLiteral("audio/mpeg");
        item.parents = {folderId};
        item.content = QByteArray(1024 + n % 97, char(n));
        item.appProperties = {{QStringLiteral("title"), QStringLiteral("Track %1").arg(n)},
                              {QStringLiteral("artist"), QStringLiteral("The Loops")},
                              {QStringLiteral("durationMs"), QString::number(180'000 + n)}};
        (void)drive.insert(std::move(item));
    }
}

// The files.list requests as the server received them from the `from`th request on.
QList<QUrl> listingRequests(DriveTestServer& drive, qsizetype from) {
    QList<QUrl> urls;
    for (const HttpRequest& request : drive.http().requests().mid(from)) {
        if (request.method != "GET" || request.path != filesPath)
            continue;
        QUrl url = drive.baseUrl().resolved(QUrl(QString::fromLatin1(request.path)));
        url.setQuery(request.query.query(QUrl::FullyEncoded));
        urls << url;
    }
    return urls;
}

// Each page after the one before, as paging asks; false when one is not answered 200.
bool replay(QNetworkAccessManager& network, const QList<QUrl>& urls, const QByteArray& bearer) {
    for (const QUrl& url : urls) {
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", bearer);
        QNetworkReply* reply = network.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const bool answered =
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 &&
            !reply->readAll().isEmpty();
        reply->deleteLater();
        if (!answered)
            return false;
    }
    return true;
}
} // namespace

class BenchDriveListing : public QObject {
    Q_OBJECT

    DriveFixture m_env;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_env.start()); }
    void cleanupTestCase() { m_env.stop(); }

    void listingAgainstRawRequests() {
        auto drive = std::make_shared<GDriveImpl>(m_env.drive->baseUrl(), m_env.context());
        // Signed in and the folder known before the clock runs, as on a second visit of the page.
        const auto folder = awaitTask(drive->getFolderId());
        QVERIFY(folder && *folder);
        fillFolder(*m_env.drive, **folder);
        const auto client = awaitTask(drive->authenticateClient());
        QVERIFY(client);
        const QByteArray bearer = "Bearer " + (*client)->credentials().accessToken.data.toLatin1();

        GDriveListing listing(drive, QStringLiteral("http://127.0.0.1:9/media/"), QString());
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.rootContext()->setContextProperty(QStringLiteral("driveItems"), listing.items());
        view.setResizeMode(QQuickView::SizeViewToRootObject);
        // Owned by the view, which refers to it until its end.
        auto* list = new QQmlComponent(view.engine(), &view);
        list->setData(listQml, QUrl(QStringLiteral("qrc:/bench/DriveList.qml")));
        QObject* root = list->create();
        QVERIFY2(root, qPrintable(list->errorString()));
        view.setContent(list->url(), list, root);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QNetworkAccessManager network;
        QList<double> filled;
        QList<double> shown;
        QList<double> raw;
        for (int round = 0; round < kRounds; ++round) {
            const qsizetype before = m_env.drive->http().requests().size();
            QElapsedTimer timer;
            double filledMs = -1;
            double shownMs = -1;
            QEventLoop loop;
            const QMetaObject::Connection onFilled =
                connect(&listing, &GDriveListing::changed, &loop, [&] {
                    if (!listing.loading() && filledMs < 0) {
                        filledMs = timer.nsecsElapsed() / 1e6;
                        view.update();
                    }
                });
            const QMetaObject::Connection onFrame =
                connect(&view, &QQuickWindow::frameSwapped, &loop, [&] {
                    if (filledMs >= 0 && shownMs < 0) {
                        shownMs = timer.nsecsElapsed() / 1e6;
                        loop.quit();
                    }
                });
            timer.start();
            listing.reload();
            QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
            loop.exec();
            disconnect(onFilled);
            disconnect(onFrame);
            QCOMPARE(listing.items()->rowCount(), kFiles);
            QVERIFY(shownMs >= 0);
            filled << filledMs;
            shown << shownMs;

            const QList<QUrl> pages = listingRequests(*m_env.drive, before);
            QCOMPARE(pages.size(), kFiles / 1000);
            timer.restart();
            QVERIFY(replay(network, pages, bearer));
            raw << timer.nsecsElapsed() / 1e6;
        }
        qInfo() << "each round (ms): model filled" << filled << "page shown" << shown << "raw"
                << raw;
        qInfo("5,000 files over 5 pages: model filled %.0f ms, page shown %.0f ms, the same "
              "requests alone %.0f ms; ratios %.2f and %.2f (medians of %d rounds)",
              median(filled), median(shown), median(raw), median(filled) / median(raw),
              median(shown) / median(raw), kRounds);
    }
};

QTEST_MAIN(BenchDriveListing)
#include "bench_drive_listing.moc"
