// The build settings of the update run that bound and secure it. They start as built and
// are read by the worker after start(); tests narrow them before starting a worker.
#pragma once

#include "buildconfig.h"

#include <QString>

struct UpdateSettings {
    QString publicKey = QString::fromLatin1(buildconfig::updatePublicKey);
    qint64 downloadLimitBytes = buildconfig::downloadLimitBytes;
    int connectTimeoutMs = buildconfig::connectTimeoutMs;
    int transferTimeoutMs = buildconfig::transferTimeoutMs;
};

inline UpdateSettings gUpdateSettings;
