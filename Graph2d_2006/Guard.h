#pragma once

#include <QString>

#include <exception>

// Runs an event handler so that no exception leaves it: a fault abandons the handler where it
// happened, its message goes to `told`, and the program goes on.
template <typename Handler, typename Told>
void RunGuarded(Handler &&handler, Told &&told)
{
    try {
        handler();
    } catch (const std::exception &e) {
        told(QString::fromUtf8(e.what()));
    }
}
