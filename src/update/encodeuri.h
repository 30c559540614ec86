// ECMAScript's encodeURI, natively: the same results, and the same URIError for an
// unpaired surrogate (thrown as LauncherError).
#pragma once

#include <QString>

QString encodeURI(const QString &text);
