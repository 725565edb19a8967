/*
 * Builds 16-bit mono PCM WAV data in memory: header writes the 44-byte header for a given data
 * size, tone appends a 440 Hz sine after it, and writeTone saves a tone to a file. header is also
 * used alone, so a test can declare far more data than it sends.
 */
#include "wav_fixture.h"

#include <QDataStream>
#include <QFile>

#include <cmath>
#include <numbers>

namespace WavFixture {

QByteArray header(quint32 dataBytes, int sampleRate) {
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: 36 more header bytes plus the
    // samples.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(sampleRate) << quint32(sampleRate * 2)
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    return wav;
}

QByteArray tone(std::chrono::milliseconds length, int sampleRate) {
    // At 8000 Hz, 800 ms gives 6400 samples, that is 12800 data bytes.
    const quint32 samples = quint32(qint64(sampleRate) * length.count() / 1000);
    QByteArray wav = header(samples * 2, sampleRate);
    QDataStream out(&wav, QIODevice::WriteOnly | QIODevice::Append);
    out.setByteOrder(QDataStream::LittleEndian);
    for (quint32 i = 0; i < samples; ++i)
        out << qint16(8000 * std::sin(2 * std::numbers::pi * 440 * i / sampleRate));
    return wav;
}

QString writeTone(const QString& dir, const QString& name, std::chrono::milliseconds length) {
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    // An empty path tells the caller the file could not be written.
    if (!file.open(QIODevice::WriteOnly) || file.write(tone(length)) < 0)
        return {};
    return path;
}

} // namespace WavFixture
