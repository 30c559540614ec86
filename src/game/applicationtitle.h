// The application's title: the text of the launcher's taskbar entries. Each window keeps its
// own caption; the title is the text its minimised entry shows (the icon text).
#pragma once

#include <QString>

inline QString gApplicationTitle;

// Stores `title` and gives it to every top-level window of the launcher.
void setApplicationTitle(const QString &title);
