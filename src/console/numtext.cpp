#include "console/numtext.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "console/screen.h"

namespace con {

namespace {

// A finite magnitude as significant digits d1 d2 ... dn (no trailing zeros) and the
// decimal exponent e of d1.d2...dn x 10^e.
struct Decimal {
    std::string digits;
    int exp = 0;
};

// `raw` keeps all `sig` digits (trailing zeros included).
Decimal to_decimal(double magnitude, int sig, bool raw = false) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", sig - 1, magnitude);
    Decimal d;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
    if (*p == 'e') d.exp = std::atoi(p + 1);
    if (!raw) {
        while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    }
    return d;
}

std::string exponent_text(char letter, int exp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%c%02d", letter, exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    return buf;
}

// Plain or exponent form of the digits (no sign).
std::string layout(const Decimal& d, bool exponent_form, char letter) {
    const std::string& g = d.digits;
    const int n = static_cast<int>(g.size());
    if (exponent_form) {
        std::string s(1, g[0]);
        if (n > 1) s += "." + g.substr(1);
        return s + exponent_text(letter, d.exp);
    }
    if (d.exp < 0) return "." + std::string(static_cast<size_t>(-d.exp - 1), '0') + g;
    const int whole = d.exp + 1;
    if (n <= whole) return g + std::string(static_cast<size_t>(whole - n), '0');
    return g.substr(0, whole) + "." + g.substr(whole);
}

std::string non_finite_text(double v) {
    if (std::isnan(v)) return "-1.#IND";
    return v < 0 ? "-1.#INF" : " 1.#INF";
}

// Number text with `sig` significant digits: plain form while the exponent is below `sig`
// and the digits after the point number at most `sig`; exponent form beyond.
std::string number_text_digits(double v, const Decimal& d, int sig, char letter) {
    const int n = static_cast<int>(d.digits.size());
    bool exponent_form = d.exp >= sig || d.exp - n < -(sig + 1);
    return (v < 0 ? "-" : " ") + layout(d, exponent_form, letter);
}

bool skipped(char c) { return c == ' ' || c == '\t'; }

// Reads &H, &O and &B texts (after the "&"); sizes follow the console's integers: a value
// that fits 16 bits unsigned is a 2-byte integer, else 4 bytes.
double radix_value(std::string_view t, size_t i) {
    while (i < t.size() && skipped(t[i])) ++i;
    if (i >= t.size()) return 0;
    int radix = 0;
    switch (t[i]) {
        case 'H':
        case 'h': radix = 16; break;
        case 'O':
        case 'o': radix = 8; break;
        case 'B':
        case 'b': radix = 2; break;
        default: return 0;
    }
    unsigned long long value = 0;
    for (++i; i < t.size(); ++i) {
        char c = t[i];
        if (skipped(c)) continue;
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0 || digit >= radix) break;
        value = value * radix + digit;
        if (value > 0xFFFFFFFFull) return 0;  // too long for the console's integers
    }
    if (value > 0x7FFF && value <= 0xFFFF) return static_cast<double>(value) - 65536.0;
    if (value > 0x7FFFFFFF) return static_cast<double>(value) - 4294967296.0;
    return static_cast<double>(value);
}

// --- picture format ----------------------------------------------------------------------

// Adds one to a string of decimal digits; may grow it by a leading "1".
void increment(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Lays a number into a field of `left` digit positions before the point and `right` after.
// The digits come from the number's 16-digit decimal text, rounded half away from zero.
std::string format_number(double v, int left, bool point, int right) {
    if (!std::isfinite(v)) {
        std::string t = non_finite_text(v);
        return "%" + (t[0] == ' ' ? t.substr(1) : t);
    }
    const bool negative = v < 0;
    Decimal d = to_decimal(std::fabs(v), 16);
    if (v == 0) d = Decimal{"0", 0};

    std::string whole, fraction;
    if (d.exp >= 0) {
        const size_t w = static_cast<size_t>(d.exp) + 1;
        whole = d.digits.substr(0, std::min(w, d.digits.size()));
        whole.append(w - whole.size(), '0');
        if (d.digits.size() > w) fraction = d.digits.substr(w);
    } else {
        fraction = std::string(static_cast<size_t>(-d.exp - 1), '0') + d.digits;
    }
    // Round to `right` decimals.
    std::string kept = whole + fraction.substr(0, std::min(fraction.size(), size_t(right)));
    kept.append(whole.size() + right - kept.size(), '0');
    if (fraction.size() > static_cast<size_t>(right) && fraction[right] >= '5') increment(kept);
    whole = kept.substr(0, kept.size() - right);
    fraction = kept.substr(kept.size() - right);
    size_t first = whole.find_first_not_of('0');
    whole = first == std::string::npos ? "" : whole.substr(first);

    const int sign = negative ? 1 : 0;
    const bool overflow = static_cast<int>(whole.size()) + sign > left;
    if (whole.empty() && !overflow && left - sign >= 1) whole = "0";
    std::string body = (negative ? "-" : "") + whole;
    if (point) body += "." + fraction;
    if (overflow) return "%" + body;
    const size_t width = static_cast<size_t>(left) + (point ? 1 + right : 0);
    return std::string(width - body.size(), ' ') + body;
}

std::string text_of(const UsingValue& v) {
    if (const auto* s = std::get_if<std::string>(&v.value)) return *s;
    return number_text(std::get<double>(v.value));
}

double number_of(const UsingValue& v) {
    if (const auto* d = std::get_if<double>(&v.value)) return *d;
    return number_value(std::get<std::string>(v.value));
}

std::string fit_text(const std::string& s, size_t width) {
    std::string out = s.substr(0, std::min(width, s.size()));
    out.append(width - out.size(), ' ');
    return out;
}

// Length of a "\  \" field starting at `pos` (both backslashes counted), 0 when the
// backslash does not open one (only blanks may stand between the two).
size_t text_field_width(std::string_view pic, size_t pos) {
    size_t i = pos + 1;
    while (i < pic.size() && pic[i] == ' ') ++i;
    return i < pic.size() && pic[i] == '\\' ? i - pos + 1 : 0;
}

}  // namespace

// --- number to text ------------------------------------------------------------------------

std::string number_text(double value) {
    if (!std::isfinite(value)) return non_finite_text(value);
    if (value == 0) return " 0";
    const double m = std::fabs(value);
    // 16 significant digits, or 15 when the 16th would be a 9.
    Decimal raw = to_decimal(m, 16, true);
    Decimal d =
        raw.digits.size() == 16 && raw.digits[15] == '9' ? to_decimal(m, 15) : to_decimal(m, 16);
    return number_text_digits(value, d, 16, 'D');
}

std::string number_text_single(float value) {
    const double v = value;
    if (!std::isfinite(v)) return non_finite_text(v);
    if (v == 0) return " 0";
    return number_text_digits(v, to_decimal(std::fabs(v), 7), 7, 'E');
}

std::string number_text(long long value) { return (value < 0 ? "" : " ") + std::to_string(value); }

// --- text to number ----------------------------------------------------------------------------

double number_value(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && skipped(text[i])) ++i;
    if (i < text.size() && text[i] == '&') return radix_value(text, i + 1);

    // Collect the number's characters (blanks dropped) and let strtod round it.
    std::string clean;
    bool digits = false, point = false;
    auto next = [&]() -> char {
        while (i < text.size() && skipped(text[i])) ++i;
        return i < text.size() ? text[i] : '\0';
    };
    char c = next();
    if (c == '+' || c == '-') {
        clean.push_back(c);
        ++i;
    }
    for (c = next(); c; c = next()) {
        if (c >= '0' && c <= '9') {
            digits = true;
            clean.push_back(c);
        } else if (c == '.' && !point) {
            point = true;
            clean.push_back(c);
        } else {
            break;
        }
        ++i;
    }
    if (!digits) return 0;
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
        ++i;
        std::string exp = "e";
        c = next();
        if (c == '+' || c == '-') {
            exp.push_back(c);
            ++i;
        }
        bool exp_digits = false;
        int magnitude = 0;
        for (c = next(); c >= '0' && c <= '9'; c = next()) {
            // Far beyond any double's range; saturating keeps the text short.
            magnitude = std::min(magnitude * 10 + (c - '0'), 99999);
            exp_digits = true;
            ++i;
        }
        if (exp_digits) clean += exp + std::to_string(magnitude);
    }
    double v = std::strtod(clean.c_str(), nullptr);
    if (std::isinf(v)) v = v < 0 ? -DBL_MAX : DBL_MAX;
    return v;
}

// --- picture format ------------------------------------------------------------------------------

std::string format_using(std::string_view picture, const std::vector<UsingValue>& values) {
    std::string out;
    size_t next_value = 0;
    for (;;) {
        bool had_field = false;
        for (size_t pos = 0; pos < picture.size();) {
            const char c = picture[pos];
            const bool digit_field =
                c == '#' || (c == '.' && pos + 1 < picture.size() && picture[pos + 1] == '#');
            const size_t text_width = c == '\\' ? text_field_width(picture, pos) : 0;
            const bool field = digit_field || text_width > 0 || c == '!' || c == '&';
            if (!field) {
                // "_" writes the byte after it as it stands.
                if (c == '_' && pos + 1 < picture.size()) ++pos;
                out.push_back(picture[pos++]);
                continue;
            }
            had_field = true;
            if (next_value >= values.size()) return out;
            const UsingValue& value = values[next_value++];
            if (digit_field) {
                int left = 0, right = 0;
                bool point = false;
                while (pos < picture.size() && picture[pos] == '#') ++left, ++pos;
                if (pos < picture.size() && picture[pos] == '.') {
                    point = true;
                    ++pos;
                    while (pos < picture.size() && picture[pos] == '#') ++right, ++pos;
                }
                out += format_number(number_of(value), left, point, right);
            } else if (c == '!') {
                out += fit_text(text_of(value), 1);
                ++pos;
            } else if (c == '&') {
                out += text_of(value);
                ++pos;
            } else {
                out += fit_text(text_of(value), text_width);
                pos += text_width;
            }
        }
        // The picture is used again while values remain (a picture without fields once).
        if (!had_field || next_value >= values.size()) return out;
    }
}

std::string format_using(std::string_view picture, double value) {
    return format_using(picture, std::vector<UsingValue>{value});
}

std::string format_using(std::string_view picture, std::string_view text) {
    return format_using(picture, std::vector<UsingValue>{std::string(text)});
}

void print_using_string(std::string_view picture, const std::vector<UsingValue>& values,
                        bool newline) {
    print_raw(format_using(picture, values), newline);
}

}  // namespace con
