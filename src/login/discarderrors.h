// Browser and timer events must never let an error unwind into the engine that raised
// them; like the application-wide handler, the event's handler simply ends early.
#pragma once

#include <exception>

template <typename Handler> void discardErrors(Handler &&handler)
{
    try {
        handler();
    } catch (const std::exception &) {
    }
}
