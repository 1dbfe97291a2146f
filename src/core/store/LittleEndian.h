// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QtEndian>
#include <array>

// Numeric fields of a record, kept as their little-endian bytes. A record is then a plain array
// of bytes with the file's layout: it loads and saves with one copy, and a value the program
// never sets (a NaN, an odd boolean) goes back to the file exactly as it came.
template <typename T> class LittleEndian
{
public:
    T value() const { return qFromLittleEndian<T>(m_bytes.data()); }
    void setValue(T value) { qToLittleEndian<T>(value, m_bytes.data()); }

private:
    std::array<unsigned char, sizeof(T)> m_bytes{};
};

using Int16 = LittleEndian<qint16>;
using Int32 = LittleEndian<qint32>;
using Single = LittleEndian<float>;
using Double = LittleEndian<double>;

// A 16-bit integer whose true is -1 and false 0. Any other stored value reads as true.
class Boolean
{
public:
    bool value() const { return m_raw.value() != 0; }
    void setValue(bool value) { m_raw.setValue(value ? qint16(-1) : qint16(0)); }
    qint16 raw() const { return m_raw.value(); }

private:
    Int16 m_raw;
};

// Bytes that the program never reads or sets, carried unchanged from load to save.
template <std::size_t N> using Reserved = std::array<unsigned char, N>;
