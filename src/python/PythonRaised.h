#pragma once

#include <exception>

// A run stopped because Python has an exception waiting (Ctrl+C's
// KeyboardInterrupt, or one the progress callback raised): raised again in
// Python once the run has unwound.
struct PythonRaised : std::exception
{
    const char *what() const noexcept override { return "interrupted"; }
};
