/*
 * Defines the subsystem logging categories under "zelto." names, each enabled from info level up,
 * so debug output stays off unless logging rules turn it on.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcPlayback, "zelto.playback", QtInfoMsg)
Q_LOGGING_CATEGORY(lcYouTube, "zelto.youtube", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDrive, "zelto.drive", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAccount, "zelto.account", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSettings, "zelto.settings", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLibrary, "zelto.library", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLyrics, "zelto.lyrics", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNetwork, "zelto.network", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStorage, "zelto.storage", QtInfoMsg)
Q_LOGGING_CATEGORY(lcShell, "zelto.shell", QtInfoMsg)
Q_LOGGING_CATEGORY(lcExtractor, "zelto.extractor", QtInfoMsg)
