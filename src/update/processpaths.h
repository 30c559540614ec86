// Process-wide paths and names computed by the start sequence.
#pragma once

#include <QString>

inline QString gTempDir;                                 // with its trailing separator
inline QString gLogFile = QStringLiteral("./aa_updateself_log.txt");     // replaced at start
inline QString gParamFile = QStringLiteral("./aa_updateself_param.ini"); // replaced at start
inline QString gTmpFile;                                 // this run's download file
inline QString gVerUrl;                                  // version page with "?cldver="

// The user's temporary directory with its trailing separator. On Linux this is a private
// per-user directory under the user's cache directory, created mode 0700; throws
// LauncherError when it is owned by another user or others can write to it.
QString userTempDir();

// dir + "aa_" [+ pid + "_"] + tick + "_" + random + suffix, with a fresh tick and random.
QString makeTempName(const QString &dir, bool withProcessId, const QString &suffix);

// Full path of the running executable, its folder with the trailing separator, its file name.
QString executablePath();
QString executableDir();
QString executableName();
