#pragma once

#include <QString>

#include <expected>
#include <variant>

// Failure records, one family per group of operations. Only a few carry a message.

struct AudioPlayFailure {
    QString message; // "unable to play music: " + title
    bool operator==(const AudioPlayFailure&) const = default;
};
struct YTStreamLinkLoadFailure {
    QString message = QStringLiteral("unable to play audio");
    bool operator==(const YTStreamLinkLoadFailure&) const = default;
};
struct YtSearchFailure {
    QString message; // why the search could not run; empty when it simply found nothing
    bool operator==(const YtSearchFailure&) const = default;
};
struct YtMp3DownloadFailure {
    bool operator==(const YtMp3DownloadFailure&) const = default;
};
struct YoutubeClosedCaptionLoadFailure {
    bool operator==(const YoutubeClosedCaptionLoadFailure&) const = default;
};
// No lyrics were found for a track (the message is empty), or their service failed (it says why).
struct LyricsLoadFailure {
    QString message;
    bool operator==(const LyricsLoadFailure&) const = default;
};
using Failures =
    std::variant<AudioPlayFailure, YTStreamLinkLoadFailure, YtSearchFailure, YtMp3DownloadFailure,
                 YoutubeClosedCaptionLoadFailure, LyricsLoadFailure>;

struct YTDownloadFailure {
    QString message; // why the download failed, one sentence
    bool operator==(const YTDownloadFailure&) const = default;
};
using YTFailures = std::variant<YTDownloadFailure>;

struct FirebaseSigninFailure {
    bool operator==(const FirebaseSigninFailure&) const = default;
};
// Why a sign-up was refused; only `Unavailable` (no connection, a server error) may pass.
enum class SignupRefusal { Unavailable, EmailInUse, InvalidEmail, WeakPassword };
struct FirebaseSignupFailure {
    SignupRefusal reason = SignupRefusal::Unavailable;
    bool operator==(const FirebaseSignupFailure&) const = default;
};
struct FirebaseLogOutFailure {
    bool operator==(const FirebaseLogOutFailure&) const = default;
};
struct GetUserDataFailure {
    bool operator==(const GetUserDataFailure&) const = default;
};
using FirebaseFailures = std::variant<FirebaseSigninFailure, FirebaseSignupFailure,
                                      FirebaseLogOutFailure, GetUserDataFailure>;

// The empty success marker of the audio service's play.
struct AudioPlaySuccess {
    bool operator==(const AudioPlaySuccess&) const = default;
};

// The message a failure record carries, or an empty text for the records without one.
QString failureMessage(const Failures& failure);

// The two-sided result: a failure record of the family F, or the value T.
template <typename T, typename F> using Result = std::expected<T, F>;
