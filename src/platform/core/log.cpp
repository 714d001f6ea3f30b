/*
 * Passes each log line to one replaceable sink, which starts out as the printer below.
 */
#include "platform/core/log.hpp"

#include <cstdio>

namespace tarmac {

Log::Log() : m_sink(&Log::print) {}

void Log::write(Level level, std::string_view text) {
    if (m_sink) m_sink(level, text);
}

void Log::print(Level level, std::string_view text) {
    const char* prefix = level == Level::warning ? "warning: "
                         : level == Level::error ? "error: "
                                                 : "";
    std::FILE* out = level == Level::trace ? stderr : stdout;
    // The explicit length is needed because a string_view need not end in a null.
    std::fprintf(out, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    std::fflush(out);
}

} // namespace tarmac
