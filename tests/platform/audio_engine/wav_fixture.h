#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// Short sine-tone WAV files (16-bit mono PCM) for playback tests.
namespace WavFixture {
// The 44-byte header of a WAV file whose samples take dataBytes.
QByteArray header(quint32 dataBytes, int sampleRate = 8000);
QByteArray tone(std::chrono::milliseconds length, int sampleRate = 8000);
// Writes the tone into dir/name and returns the file path.
QString writeTone(const QString& dir, const QString& name, std::chrono::milliseconds length);
} // namespace WavFixture
