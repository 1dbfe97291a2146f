// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QStringView>
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

// A number typed by the user or read from a file may be anything a double holds (5e31, inf, NaN).
// Casting such a number to a narrower type is undefined behaviour when it does not fit, so every
// conversion of such a number goes through these. A number written in a list is read here too.
namespace Kolvo {

// The whole part of the value (the fraction dropped, as a cast drops it), or nothing when the
// value is not finite or T cannot hold that whole part.
template <std::integral T> std::optional<T> ToInteger(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double whole = std::trunc(value);
    // Both bounds are powers of two, so they are exact as doubles; the upper one is excluded.
    constexpr int Digits = std::numeric_limits<T>::digits;
    const double upper = std::ldexp(1.0, Digits);
    const double lower = std::is_signed_v<T> ? -upper : 0.0;
    if (whole < lower || whole >= upper)
        return std::nullopt;
    return T(whole);
}

// The value as a stored single (rounded to the nearest single), or nothing when it is not finite
// or lies beyond the largest finite single.
inline std::optional<float> ToSingle(double value)
{
    constexpr double Largest = double(std::numeric_limits<float>::max());
    if (!std::isfinite(value) || value > Largest || value < -Largest)
        return std::nullopt;
    return float(value);
}

// A number as a list or a person writes it: "12.5", "12,50", "1,250.75", "1.250,75"; blanks
// anywhere are skipped. When both a point and a comma are there, the later one is the decimal
// mark and the other groups thousands; a comma alone groups thousands when exactly three digits
// follow it ("1,250"), and is the decimal mark otherwise; several points group thousands. The
// Arabic digits and separators count as the Western ones ("١٢٫٥" is 12.5). Nothing for a sign, an
// exponent, text that is not such a number, or one that is not finite.
std::optional<double> ParseWrittenNumber(QStringView text);

} // namespace Kolvo
