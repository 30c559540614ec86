// The value of a "key=value" pair in an address.
#pragma once

#include <QString>

// The value after the first "key=" (case-sensitive), up to the next "&". When "key=" does not
// occur with that letter case, only a pair at the very start of `text` counts, matched
// without regard to case. Empty when nothing matches.
QString GetUrlParam(const QString &text, const QString &key);
