#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// A broken property: says which, then aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] inline void echec(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::fputs("\n*** fuzz property broken: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputs("\n", stderr);
    va_end(arguments);
    std::abort();
}
