// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/people/KeyLookup.h"

#include <QByteArray>
#include <QHash>

// The lookup of KeyLookup.h answered from a hash of the key field, built once: for a screen that
// looks up one person per listed line, where a scan of the table per line would cost a full pass
// over 10000 patients each time. Answers exactly as lookUp would while the table is unchanged.
template <typename R, std::size_t W> class KeyIndex
{
public:
    KeyIndex(const RecordStore<R> &table, FixedText<W> R::*field, int minLength)
        : m_minLength(minLength)
    {
        m_slots.reserve(table.capacity());
        // From the top down, so that the lowest slot with a key is the one kept.
        for (int n = table.capacity(); n >= 1; --n) {
            const QByteArray key = cleanedBytes((table[n].*field).bytes());
            if (key.size() >= m_minLength)
                m_slots.insert(key, n);
        }
    }

    // The lowest slot whose cleaned key equals the cleaned field; 0 when none or it is short.
    template <std::size_t K> int find(const FixedText<K> &key) const
    {
        const QByteArray cleaned = cleanedBytes(key.bytes());
        if (cleaned.size() < m_minLength)
            return 0;
        return m_slots.value(cleaned, 0);
    }

    // The slot for a key typed or handed back as text.
    int find(QStringView key) const
    {
        const QString cleaned = Kolvo::CleanText(key);
        QByteArray bytes(cleaned.size(), Qt::Uninitialized);
        if (cleaned.size() < m_minLength || !Kolvo::EncodeCp1256Into(cleaned, bytes.data()))
            return 0;
        return m_slots.value(bytes, 0);
    }

private:
    // A field's bytes as CleanText would leave its text: code page 1256 has one byte a character,
    // so NULs dropped and outer spaces trimmed on the bytes give the cleaned text's bytes.
    static QByteArray cleanedBytes(QByteArrayView field)
    {
        QByteArray bytes = FixedTextDetail::trimPadding(field).toByteArray();
        if (bytes.contains('\0'))
            bytes.replace('\0', QByteArray());
        return bytes;
    }

    int m_minLength;
    QHash<QByteArray, int> m_slots;
};
