#!/usr/bin/env python3
"""A stand-in for the yt-dlp program in tests: answers "-J" calls with JSON in yt-dlp's own
"-J" shape (field names of yt-dlp's info dicts) and never touches the network.

Calls it understands (options first, then "--", then one address):
    yt-dlp -J --flat-playlist [--no-warnings] -- ytsearchN:QUERY   a search page
    yt-dlp -J --no-playlist [--no-warnings] -- https://www.youtube.com/watch?v=ID   one video
    ... one video with --no-simulate --skip-download --write-subs --write-auto-subs
        --sub-langs REGEXES --sub-format EXT/EXT -P FOLDER -o TEMPLATE
        also writes the chosen caption files as yt-dlp does: hand-made tracks before automatic
        ones of the same language, each language whose code fully matches one of the regexes,
        the first offered format of the preference list (else the last offered), fetched from
        its address with the video's headers, to FOLDER/TEMPLATE-without-extension.LANG.EXT; a
        caption that cannot be fetched fails the call, as yt-dlp's default does
An unknown option fails as yt-dlp's option parser does (exit 2), so a query that begins with
"-" and is not behind "--" shows up as an error.

Environment:
    YT_DLP_STAND_IN_BASE_URL    "http://127.0.0.1:PORT", prefix of every stream and caption URL
    YT_DLP_STAND_IN_CATALOGUE   optional path of a JSON catalogue (below); else the built-in one
    YT_DLP_STAND_IN_AUDIO_FILE  optional: the built-in catalogue reports this file's size as its
                                streams' "filesize" (the test serves the file, e.g. a WAV)
    YT_DLP_STAND_IN_LOG         optional path: each call appends its argument list as a JSON line
    XDG_CONFIG_HOME             as for yt-dlp: unless "--ignore-config" is given, the options in
                                $XDG_CONFIG_HOME/yt-dlp/config (else ~/.config/yt-dlp/config)
                                come before the call's own, as a user's configuration does

Catalogue:
    {"searches": {QUERY or "*": [VIDEO_ID, ...] | {"error": TEXT} | {"print": RAW_STDOUT}},
     "videos": {VIDEO_ID: {"title": T, "channel": C, "duration": SECONDS or null, "live": BOOL,
                           "formats": [{"id": "251", "acodec": "opus", "vcodec": "none",
                                        "ext": "webm", "abr": 130.2, "tbr": 131.0,
                                        "filesize": N or null, "filesize_approx": N or null,
                                        "path": "/url/path" or "url": "absolute or empty",
                                        "language": "en", "language_preference": 10 (yt-dlp: 10
                                        original, 5 default, -1 other, -10 described) or null,
                                        "note": "English original, medium",
                                        "http_headers": {NAME: VALUE} (else a browser's),
                                        "available_at": UNIX SECONDS}],
                           "subtitles": {LANG: {"name": N, "path": P, "exts": ["json3", ...]}},
                           "automatic_captions": {same shape},
                           "error": TEXT (fails the call), "print": RAW_STDOUT}}}
A query missing from "searches" (and no "*") gives an empty page.

The built-in catalogue: every query finds the three videos zeltoTone01..03 (3:00, 4:00, 2:30),
each with an audio-only WAV stream at BASE/stand-in/audio.wav (plus a muxed video stream that
must be ignored) and English captions at BASE/stand-in/captions (json3 and srv3 offered).
"""

import json
import os
import re
import shlex
import sys
import urllib.error
import urllib.parse
import urllib.request

KNOWN_OPTIONS = {"-J", "--dump-single-json", "--flat-playlist", "--no-playlist", "--no-warnings",
                 "--ignore-config", "-q", "--quiet", "--skip-download", "--no-simulate",
                 "--write-subs", "--write-auto-subs"}
# Options followed by a value, as yt-dlp's option parser reads them.
VALUE_OPTIONS = {"--sub-langs", "--sub-format", "-P", "--paths", "-o", "--output",
                 "--js-runtimes", "--remote-components"}
SUBTITLE_EXTS = ["json3", "srv1", "srv2", "srv3", "ttml", "vtt"]
BROWSER_HEADERS = {"User-Agent": "Mozilla/5.0", "Accept": "*/*",
                   "Accept-Language": "en-us,en;q=0.5", "Sec-Fetch-Mode": "navigate"}
VERSION = {"version": "2023.03.04", "current_git_head": None, "release_git_head": None,
           "repository": "yt-dlp/yt-dlp"}


def builtin_catalogue():
    audio_file = os.environ.get("YT_DLP_STAND_IN_AUDIO_FILE")
    size = os.path.getsize(audio_file) if audio_file else None
    captions = {"en": {"name": "English", "path": "/stand-in/captions", "exts": SUBTITLE_EXTS}}
    videos = {}
    for number, (minutes, seconds) in enumerate([(3, 0), (4, 0), (2, 30)], start=1):
        videos["zeltoTone0%d" % number] = {
            "title": "Zelto Tone %d" % number, "channel": "Zelto Test Channel",
            "duration": minutes * 60 + seconds, "live": False,
            "formats": [
                {"id": "18", "acodec": "mp4a.40.2", "vcodec": "avc1.42001E", "ext": "mp4",
                 "tbr": 600.0, "filesize": None, "path": "/stand-in/video.mp4"},
                {"id": "140", "acodec": "pcm_s16le", "vcodec": "none", "ext": "wav",
                 "abr": 1536.0, "tbr": 1536.0, "filesize": size, "path": "/stand-in/audio.wav"},
            ],
            "subtitles": captions, "automatic_captions": {}}
    return {"searches": {"*": sorted(videos)}, "videos": videos}


def load_catalogue():
    path = os.environ.get("YT_DLP_STAND_IN_CATALOGUE")
    if not path:
        return builtin_catalogue()
    with open(path, encoding="utf-8") as handle:
        return json.load(handle)


def fail(message, code=1):
    sys.stderr.write(message + "\n")
    sys.exit(code)


def address_of(base, listed):
    if "url" in listed:
        return listed["url"]
    return base + listed.get("path", "")


def thumbnails(video_id):
    return [{"url": "https://i.ytimg.com/vi/%s/hqdefault.jpg?sqp=-oaymwE1CKgBEF5IVfKriqkDKAgBFQAAiEIYAXABwAEG8AEB-AH-CYAC0AWKAgwIABABGGUgWihdMA8=&rs=AOn4CLB" % video_id,
             "height": 94, "width": 168},
            {"url": "https://i.ytimg.com/vi/%s/hqdefault.jpg?sqp=-oaymwEbCKgBEF5IVfKriqkDDggBFQAAiEIYAXABwAEG&rs=AOn4CLC" % video_id,
             "height": 202, "width": 360}]


def live_status(video):
    return "is_live" if video.get("live") else "not_live"


def flat_entry(video_id, video):
    channel_id = "UC" + video_id.ljust(22, "x")
    return {
        "_type": "url", "ie_key": "Youtube", "id": video_id,
        "url": "https://www.youtube.com/watch?v=" + video_id,
        "title": video.get("title"), "description": None, "duration": video.get("duration"),
        "channel_id": channel_id, "channel": video.get("channel"),
        "channel_url": "https://www.youtube.com/channel/" + channel_id,
        "thumbnails": thumbnails(video_id), "timestamp": None, "release_timestamp": None,
        "availability": None,
        ("concurrent_view_count" if video.get("live") else "view_count"): 1234,
        "live_status": "is_live" if video.get("live") else None,
    }


def search_page(catalogue, target):
    prefix, _, query = target.partition(":")
    count = prefix[len("ytsearch"):]
    count = int(count) if count.isdigit() else 1
    searches = catalogue.get("searches", {})
    answer = searches.get(query, searches.get("*", []))
    if isinstance(answer, dict) and "error" in answer:
        fail("ERROR: [youtube:search] %s: %s" % (query, answer["error"]))
    if isinstance(answer, dict) and "print" in answer:
        sys.stdout.write(answer["print"])
        sys.exit(0)
    videos = catalogue.get("videos", {})
    entries = [flat_entry(video_id, videos.get(video_id, {})) for video_id in answer[:count]]
    return {
        "id": query, "title": query, "_type": "playlist", "entries": entries,
        "webpage_url": target, "original_url": target, "webpage_url_basename": target,
        "webpage_url_domain": None, "extractor": "youtube:search",
        "extractor_key": "YoutubeSearch", "playlist_count": len(entries), "epoch": 1700000000,
        "requested_entries": None, "_version": VERSION,
    }


def format_entry(base, listed):
    audio_only = listed.get("vcodec") == "none"
    entry = {
        "format_id": listed.get("id", "251"), "format_note": listed.get("note", "medium"),
        "ext": listed.get("ext", "webm"),
        "protocol": "https", "acodec": listed.get("acodec", "opus"), "vcodec": listed.get("vcodec", "none"),
        "url": address_of(base, listed), "width": None, "height": None, "fps": None,
        "audio_channels": 2, "quality": 3.0, "has_drm": False, "tbr": listed.get("tbr"),
        "filesize": listed.get("filesize"), "asr": 48000, "source_preference": -1,
        "language": listed.get("language"),
        "language_preference": listed.get("language_preference", -1), "preference": None,
        "dynamic_range": None, "downloader_options": {"http_chunk_size": 10485760},
        "audio_ext": listed.get("ext", "webm"), "video_ext": "none" if audio_only else listed.get("ext"),
        "vbr": 0 if audio_only else listed.get("tbr"),
        "resolution": "audio only" if audio_only else "640x360", "aspect_ratio": None,
        "http_headers": listed.get("http_headers", BROWSER_HEADERS),
        "format": "%s - %s" % (listed.get("id", "251"), "audio only (medium)" if audio_only else "640x360"),
    }
    if audio_only:
        entry["abr"] = listed.get("abr")
    if listed.get("filesize_approx") is not None:
        entry["filesize_approx"] = listed["filesize_approx"]
    if listed.get("available_at") is not None:
        entry["available_at"] = listed["available_at"]
    return entry


def caption_languages(base, tracks):
    languages = {}
    for code, listed in tracks.items():
        separator = "&" if "?" in listed.get("path", "") else "?"
        languages[code] = [{"ext": ext, "url": base + listed.get("path", "") + separator + "fmt=" + ext,
                            "name": listed.get("name")}
                           for ext in listed.get("exts", SUBTITLE_EXTS)]
    return languages


def video_info(catalogue, base, target):
    query = urllib.parse.parse_qs(urllib.parse.urlparse(target).query)
    video_id = query.get("v", [target])[0]
    video = catalogue.get("videos", {}).get(video_id)
    if video is None:
        fail("ERROR: [youtube] %s: Video unavailable" % video_id)
    if "error" in video:
        fail("ERROR: [youtube] %s: %s" % (video_id, video["error"]))
    if "print" in video:
        sys.stdout.write(video["print"])
        sys.exit(0)
    formats = [format_entry(base, listed) for listed in video.get("formats", [])]
    duration = video.get("duration")
    return {
        "id": video_id, "title": video.get("title"), "formats": formats,
        "thumbnails": thumbnails(video_id), "thumbnail": thumbnails(video_id)[-1]["url"],
        "description": "", "channel_id": "UC" + video_id.ljust(22, "x"),
        "channel_url": "https://www.youtube.com/channel/UC" + video_id.ljust(22, "x"),
        "duration": duration, "view_count": 1234, "average_rating": None, "age_limit": 0,
        "webpage_url": "https://www.youtube.com/watch?v=" + video_id,
        "categories": ["Music"], "tags": [], "playable_in_embed": True,
        "live_status": live_status(video), "is_live": bool(video.get("live")), "was_live": False,
        "release_timestamp": None, "_format_sort_fields": ["quality", "res", "fps"],
        "automatic_captions": caption_languages(base, video.get("automatic_captions", {})),
        "subtitles": caption_languages(base, video.get("subtitles", {})),
        "comment_count": None, "chapters": None, "like_count": 10,
        "channel": video.get("channel"), "channel_follower_count": 100,
        "upload_date": "20230101", "availability": "public",
        "original_url": target, "webpage_url_basename": "watch",
        "webpage_url_domain": "youtube.com", "extractor": "youtube", "extractor_key": "Youtube",
        "playlist": None, "playlist_index": None, "display_id": video_id,
        "fulltitle": video.get("title"),
        "duration_string": None if duration is None else "%d:%02d" % divmod(int(duration), 60),
        "requested_subtitles": None, "_has_drm": None, "epoch": 1700000000,
        "http_headers": BROWSER_HEADERS,
        "format_id": formats[-1]["format_id"] if formats else None,
        "uploader": video.get("channel"), "uploader_id": "@zelto",
        "uploader_url": "https://www.youtube.com/@zelto", "_type": "video", "_version": VERSION,
    }


def option_value(arguments, *names):
    for index, argument in enumerate(arguments[:-1]):
        if argument == "--":
            break
        if argument in names:
            return arguments[index + 1]
    return None


def wanted_languages(available, patterns):
    chosen = []
    for pattern in patterns.split(","):
        discard = pattern.startswith("-")
        pattern = pattern[1:] if discard else pattern
        matching = list(available) if pattern == "all" else \
            [lang for lang in available if re.compile(pattern + "$").match(lang)]
        if discard:
            chosen = [lang for lang in chosen if lang not in matching]
        else:
            chosen += [lang for lang in matching if lang not in chosen]
    return chosen


def chosen_format(offered, preference):
    for ext in preference.split("/"):
        for entry in offered:
            if entry["ext"] == ext:
                return entry
    return offered[-1]


def write_captions(info, arguments):
    available = {}
    if "--write-subs" in arguments:
        available.update(info["subtitles"])
    if "--write-auto-subs" in arguments:
        for lang, offered in info["automatic_captions"].items():
            available.setdefault(lang, offered)
    available = {lang: offered for lang, offered in available.items() if offered}
    folder = option_value(arguments, "-P", "--paths") or "."
    template = option_value(arguments, "-o", "--output") or "%(title)s [%(id)s].%(ext)s"
    stem = template.replace("%(id)s", info["id"]).rsplit(".", 1)[0]
    preference = option_value(arguments, "--sub-format") or "best"
    requested = {}
    for lang in wanted_languages(available, option_value(arguments, "--sub-langs") or "en"):
        entry = dict(chosen_format(available[lang], preference))
        request = urllib.request.Request(entry["url"], headers=info["http_headers"])
        try:
            with urllib.request.urlopen(request, timeout=20) as answer:
                data = answer.read()
        except (urllib.error.URLError, OSError) as error:
            fail("ERROR: Unable to download video subtitles for %r: %s" % (lang, error))
        entry["filepath"] = os.path.join(folder, "%s.%s.%s" % (stem, lang, entry["ext"]))
        with open(entry["filepath"], "wb") as handle:
            handle.write(data)
        requested[lang] = entry
    info["requested_subtitles"] = requested or None


def user_configuration():
    home = os.environ.get("XDG_CONFIG_HOME") or os.path.expanduser("~/.config")
    path = os.path.join(home, "yt-dlp", "config")
    if not os.path.isfile(path):
        return []
    with open(path, encoding="utf-8") as handle:
        return shlex.split(handle.read(), comments=True)


def main(arguments):
    log = os.environ.get("YT_DLP_STAND_IN_LOG")
    if log:
        with open(log, "a", encoding="utf-8") as handle:
            handle.write(json.dumps(arguments) + "\n")
    if "--ignore-config" not in arguments:
        arguments = user_configuration() + arguments
    positional = []
    options_done = False
    skip_value = False
    for argument in arguments:
        if skip_value:
            skip_value = False
        elif options_done or not argument.startswith("-"):
            positional.append(argument)
        elif argument == "--":
            options_done = True
        elif argument in VALUE_OPTIONS:
            skip_value = True
        elif argument not in KNOWN_OPTIONS:
            fail("Usage: yt-dlp [OPTIONS] URL [URL...]\n\nyt-dlp: error: no such option: "
                 + argument, 2)
    if len(positional) != 1 or not ({"-J", "--dump-single-json"} & set(arguments)):
        fail("ERROR: the stand-in only answers -J with one address", 2)
    catalogue = load_catalogue()
    base = os.environ.get("YT_DLP_STAND_IN_BASE_URL", "http://127.0.0.1:9")
    target = positional[0]
    if target.startswith("ytsearch"):
        info = search_page(catalogue, target)
    else:
        info = video_info(catalogue, base, target)
        if "--no-simulate" in arguments and "--skip-download" in arguments:
            write_captions(info, arguments)
    sys.stdout.write(json.dumps(info) + "\n")


if __name__ == "__main__":
    main(sys.argv[1:])
