#pragma once

#include <QString>

#include <optional>

// True when the text is exactly one emoji: one character as the reader sees it (a flag, a
// family or a skin tone sequence counts as one) drawn as a picture.
bool isOneEmoji(const QString& text);

// What is wrong with a new mood's emoji and name, as the dialog shows it; nothing when both
// are fine.
std::optional<QString> moodFormProblem(const QString& emoji, const QString& name);
