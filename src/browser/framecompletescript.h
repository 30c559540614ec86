// A script for every sub-frame that reports, once the frame's document has fully
// loaded, "<prefix><frame address>" on the console.
#pragma once

#include <QString>
#include <QWebEngineScript>

QWebEngineScript frameCompleteScript(const QString &reportPrefix);
