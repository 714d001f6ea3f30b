#include "platform/core/compat.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tarmac::compat {

#if defined(__cpp_lib_to_chars)
std::to_chars_result to_chars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
std::from_chars_result from_chars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
#else
std::to_chars_result to_chars(char* first, char* last, float value) {
    return to_chars_fallback(first, last, value);
}
std::from_chars_result from_chars(const char* first, const char* last, double& value) {
    return from_chars_fallback(first, last, value);
}
#endif

namespace {

std::to_chars_result put(char* first, char* last, const std::string& text) {
    if (static_cast<std::size_t>(last - first) < text.size())
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// The shortest decimal digits (no leading or trailing zeros) that read back as value, and
// the power of ten of the first digit: value = 0.DIGITS × 10^(exponent + 1).
void shortest_digits(float value, std::string& digits, int& exponent) {
    char buffer[32];
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value || precision == 9) break;
    }
    // buffer is "D.DDDDe±XX" or "De±XX"
    const char* e = std::strchr(buffer, 'e');
    digits.clear();
    for (const char* p = buffer; p < e; ++p)
        if (*p != '.') digits += *p;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    exponent = std::atoi(e + 1);
}

} // namespace

std::to_chars_result to_chars_fallback(char* first, char* last, float value) {
    if (std::isnan(value)) return put(first, last, std::signbit(value) ? "-nan" : "nan");
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return put(first, last, sign + "inf");
    if (value == 0.0f) return put(first, last, sign + "0");

    std::string digits;
    int exponent = 0;
    shortest_digits(std::fabs(value), digits, exponent);
    const int count = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    scientific += exponent < 0 ? "e-" : "e+";
    if (magnitude < 10) scientific += '0';
    scientific += std::to_string(magnitude);

    std::string fixed;
    if (exponent < 0) {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= count) {
        // A whole number is written with all its digits, as printf's %.0f writes it.
        char whole[64];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
        fixed = whole;
    } else {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    // The standard takes fixed form when it is no longer than scientific.
    return put(first, last, sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

std::from_chars_result from_chars_fallback(const char* first, const char* last, double& value) {
    // from_chars takes no leading space, no plus sign and no hexadecimal prefix: those strtod
    // would take are cut off before it sees them.
    const char* p = first;
    if (p < last && *p == '-') ++p;
    const char* digits = p;
    // Digits, the point, letters (an exponent, "inf", "nan") and an exponent's sign.
    while (p < last && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '.' ||
                        ((*p == '+' || *p == '-') && p > digits && (p[-1] == 'e' || p[-1] == 'E'))))
        ++p;
    if (digits == p) return {first, std::errc::invalid_argument};
    std::string text(first, p);
    // "0x1" reads as 0 and stops at the x, as the standard does.
    const std::size_t x = text.find_first_of("xX");
    if (x != std::string::npos) text.resize(x);
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
}

} // namespace tarmac::compat
