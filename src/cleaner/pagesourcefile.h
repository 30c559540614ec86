// Saving a page's markup for the cache cleaner's SRC word.
#pragma once

#include <QString>

// Creates or overwrites `path` with `markup` in UTF-8 without a byte-order mark; throws
// LauncherError when the file cannot be written.
void savePageSource(const QString &path, const QString &markup);
