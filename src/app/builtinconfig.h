// The installation's built-in configuration under the names the whole launcher uses.
// Values come from the build settings; only gServerInfoUrlFmt changes at run time
// (a server-information format from the version page replaces it).
#pragma once

#include "buildconfig.h"

#include <QString>

inline const QString gAccountFieldName = QString::fromUtf8(buildconfig::accountFieldName);
inline const QString gBootMarker = QString::fromUtf8(buildconfig::bootMarker);
inline const QString gGameHostMarker = QString::fromUtf8(buildconfig::gameHostMarker);
inline const QString gAccountPageMarker = QString::fromUtf8(buildconfig::accountPageMarker);
inline const QString gLogFileName = QString::fromUtf8(buildconfig::logFileName);
inline const QString gParamFileName = QString::fromUtf8(buildconfig::paramFileName);
inline const QString gVersionPageUrl = QString::fromUtf8(buildconfig::versionPageUrl);
inline const QString gGameName = QString::fromUtf8(buildconfig::gameName);
inline const QString gLoginUrl = QString::fromUtf8(buildconfig::loginUrl);
inline const QString gForumUrl = QString::fromUtf8(buildconfig::forumUrl);
inline const QString gServiceUrl = QString::fromUtf8(buildconfig::serviceUrl);
inline const QString gMainSiteUrl = QString::fromUtf8(buildconfig::mainSiteUrl);
inline const QString gAppTitle = QString::fromUtf8(buildconfig::appTitle);
inline const QString gStatusErrorMarker = QString::fromUtf8(buildconfig::statusErrorMarker);
inline constexpr int gConfiguredUpdateMode = buildconfig::configuredUpdateMode;

// Guarded by TThreadUpdateSelf::stateMutex() (lookup threads replace it).
inline QString gServerInfoUrlFmt = QString::fromUtf8(buildconfig::serverInfoUrlFmt);
