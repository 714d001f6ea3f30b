/*
 * Turns the runner's argument list into an Options value in one pass from left to right. Any
 * argument it does not know, or a value it cannot read, ends the pass with a UsageError. When an
 * option is given twice the later one wins.
 */
#include "platform/app/options.hpp"

#include "platform/core/compat.hpp"

#include <charconv>
#include <type_traits>

namespace tarmac {
namespace {

// The whole text must be the number: "12x" stops at the x and is refused, as is a value too large
// for an integer T. Floating types are read as double and then narrowed.
template <class T> T number(const std::string& text, const std::string& option) {
    T value{};
    const char* end = text.data() + text.size();
    std::from_chars_result read;
    if constexpr (std::is_floating_point_v<T>) {
        double number = 0;
        read = compat::from_chars(text.data(), end, number);
        value = static_cast<T>(number);
    } else {
        read = std::from_chars(text.data(), end, value);
    }
    auto [ptr, ec] = read;
    if (ec != std::errc() || ptr != end)
        throw UsageError(option + " needs a number, not \"" + text + "\"");
    return value;
}

} // namespace

const char* usage() {
    return "usage: tarmac [--window WxH] [--fullscreen] [--prefs FILE] [--seed N]\n"
           "              [--script FILE] [--screenshot FILE --after SECONDS]\n"
           "       tarmac --headless [--prefs FILE] [--seed N] [--script FILE]\n";
}

Options parse_options(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, and moves i past it so that the loop
        // does not read it as an option.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--prefs") {
            o.prefs = value();
        } else if (a == "--seed") {
            o.seed = number<std::uint32_t>(value(), a);
        } else if (a == "--script") {
            o.script = value();
        } else if (a == "--window") {
            const std::string& v = value();
            // Splits at the first x: "800x600" gives 800 and 600, while "800x600x2" fails because
            // "600x2" is not a number.
            const auto x = v.find('x');
            if (x == std::string::npos)
                throw UsageError("--window needs WIDTHxHEIGHT, not \"" + v + "\"");
            o.width = number<int>(v.substr(0, x), a);
            o.height = number<int>(v.substr(x + 1), a);
            if (o.width <= 0 || o.height <= 0) throw UsageError("--window needs a positive size");
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--screenshot") {
            o.screenshot = value();
        } else if (a == "--after") {
            o.after = number<double>(value(), a);
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            throw UsageError("unknown option \"" + a + "\"");
        }
    }
    return o;
}

} // namespace tarmac
