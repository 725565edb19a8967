#!/usr/bin/env python3
"""A stand-in for yt-dlp's release build, served by the loopback release server; each published
release is this text with its version (and, for a broken release, its failure) filled in.

What it does as yt-dlp does (yt_dlp/options.py, yt_dlp/__init__.py, yt_dlp/utils/_jsruntime.py):
    --version               prints the version alone (optparse's "version" action)
    --no-js-runtimes        clears the enabled runtimes (by default only "deno")
    --js-runtimes NAME[:PATH]
                            enables a runtime; PATH is the program or its folder; unknown names
                            are ignored with a warning
    -v                      prints "[debug] JS runtimes: ..." to standard error, the enabled
                            runtimes found by their version query ("deno-2.5.0", "node-22.12.0";
                            "(unsupported)" after a version below yt-dlp's lowest)
    -J --flat-playlist -- ytsearchN:QUERY
                            prints a search page in the shape of yt-dlp's "-J" output; the query
                            "newer-than:VERSION" fails as an outdated yt-dlp does on a changed
                            YouTube, unless this release is that version or later
A broken release fails at start-up as yt-dlp does on a Python it no longer supports.
"""

import json
import os
import re
import shutil
import subprocess
import sys

VERSION = "@VERSION@"
BROKEN = "@BROKEN@" == "yes"

if BROKEN:
    raise ImportError("You are using an unsupported version of Python. Only Python versions 3.10 "
                      "and above are supported by yt-dlp")

# name: (program, version query, pattern, lowest supported version)
RUNTIMES = {
    "deno": ("deno", "--version", r"^deno (\S+)", (2, 3, 0)),
    "node": ("node", "--version", r"^v(\S+)", (22, 0, 0)),
    "quickjs": ("qjs", "--help", r"^QuickJS(?:-ng)?\s+version\s+(\S+)", (2023, 12, 9)),
    "bun": ("bun", "--version", r"^(\S+)", (1, 2, 11)),
}
FLAGS = {"-J", "--dump-single-json", "--flat-playlist", "--no-playlist", "--no-warnings",
         "--ignore-config", "-v", "--verbose", "--no-js-runtimes"}


def version_tuple(text):
    return tuple(int(part) if part.isdigit() else -1 for part in re.split(r"[-.]", text))


def runtime_label(name, path):
    program, query, pattern, lowest = RUNTIMES[name]
    if not path:
        path = shutil.which(program) or program
    elif os.path.isdir(path):
        path = os.path.join(path, program)
    try:
        result = subprocess.run([path, query], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True)
    except OSError:
        return None
    if result.returncode and name != "quickjs":
        return None
    match = re.search(pattern, result.stdout)
    version = match.group(1) if match else "unknown"
    supported = version_tuple(version) >= lowest
    return "%s-%s%s" % (name, version, "" if supported else " (unsupported)")


def usage_error(message):
    sys.stderr.write("Usage: yt-dlp [OPTIONS] URL [URL...]\n\nyt-dlp: error: %s\n" % message)
    sys.exit(2)


def search_page(target):
    prefix, _, query = target.partition(":")
    wanted, _, needed = query.partition(":")
    if wanted == "newer-than" and version_tuple(VERSION) < version_tuple(needed):
        sys.stderr.write("ERROR: [youtube:search] %s: Unable to extract yt initial data; please "
                         "report this issue on  https://github.com/yt-dlp/yt-dlp/issues?q= , "
                         "filling out the appropriate issue template. Confirm you are on the "
                         "latest version using  yt-dlp -U\n" % query)
        sys.exit(1)
    count = int(prefix[len("ytsearch"):] or 1)
    entries = [{"_type": "url", "ie_key": "Youtube", "id": "zeltoRel%03d" % n,
                "url": "https://www.youtube.com/watch?v=zeltoRel%03d" % n,
                "title": "%s result %d" % (query, n), "duration": 180.0, "channel": "Zelto",
                "channel_id": "UCzeltoReleaseStandIn0000", "thumbnails": [],
                "live_status": None, "view_count": 1}
               for n in range(1, count + 1)]
    return {"id": query, "title": query, "_type": "playlist", "entries": entries,
            "webpage_url": target, "extractor": "youtube:search",
            "extractor_key": "YoutubeSearch", "playlist_count": len(entries),
            "_version": {"version": VERSION, "repository": "yt-dlp/yt-dlp"}}


def main(arguments):
    if "--version" in arguments:
        print(VERSION)
        return
    runtimes = {"deno": None}
    positional = []
    index = 0
    while index < len(arguments):
        argument = arguments[index]
        index += 1
        if argument == "--":
            positional += arguments[index:]
            break
        if argument == "--no-js-runtimes":
            runtimes = {}
        elif argument == "--js-runtimes":
            if index == len(arguments):
                usage_error("--js-runtimes option requires 1 argument")
            name, _, path = arguments[index].partition(":")
            index += 1
            runtimes[name.lower()] = path or None
        elif argument.startswith("-") and argument not in FLAGS:
            usage_error("no such option: " + argument)
        elif not argument.startswith("-"):
            positional.append(argument)
    for name in [name for name in runtimes if name not in RUNTIMES]:
        sys.stderr.write("WARNING: Ignoring unsupported JavaScript runtime(s): %s.\n" % name)
        del runtimes[name]
    if "-v" in arguments or "--verbose" in arguments:
        labels = [runtime_label(name, path) for name, path in runtimes.items()]
        found = sorted(label for label in labels if label)
        sys.stderr.write("[debug] yt-dlp version %s\n" % VERSION)
        sys.stderr.write("[debug] JS runtimes: %s\n" % (", ".join(found) or "none"))
    if len(positional) != 1 or not positional[0].startswith("ytsearch"):
        sys.stderr.write("ERROR: the release stand-in only answers searches\n")
        sys.exit(1)
    sys.stdout.write(json.dumps(search_page(positional[0])) + "\n")


if __name__ == "__main__":
    main(sys.argv[1:])
