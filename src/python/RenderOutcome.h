#pragma once

#include <pybind11/pybind11.h>

#include <string>

// What a render run gives Python: the picture asked for (a numpy array, or
// None), the command line's exit status and what it told on its standard
// error.
struct RenderOutcome
{
    pybind11::object picture = pybind11::none();
    int status = 0;
    std::string messages;
};
