#pragma once

// What the C++ libraries we build with do not all have yet, chosen by feature tests: the
// browser build's libc++ 13 has no <coroutine> (only <experimental/coroutine>) and no
// floating-point to_chars/from_chars. Where the standard library has a thing, it is used.

#include <charconv>
#include <system_error>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif

namespace tarmac::compat {

// std::to_chars(first, last, value): the shortest text that reads back as the same float,
// in fixed or scientific form, whichever is shorter.
std::to_chars_result to_chars(char* first, char* last, float value);
// std::from_chars(first, last, value) in the general format.
std::from_chars_result from_chars(const char* first, const char* last, double& value);

// The fallbacks themselves, with the standard's results, so they are tested everywhere.
std::to_chars_result to_chars_fallback(char* first, char* last, float value);
std::from_chars_result from_chars_fallback(const char* first, const char* last, double& value);

} // namespace tarmac::compat
