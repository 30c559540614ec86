// The words the cache cleaner's confirmation box understands.
#pragma once

#include <QString>

enum class ClearWord {
    Other,
    Yes,  // enables the clearing button
    Src,  // saves the source of the page on show
    Size, // puts the game window back to its saved place and size
};

// Compares with the letters a to z turned to upper case; nothing else is folded.
ClearWord clearWordOf(const QString &text);
