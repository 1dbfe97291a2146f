// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <string_view>
#include <vector>

// Many short texts packed one after another in a single buffer, each followed by a newline, so
// that a search runs one substring scan over the whole buffer rather than one per text: the
// scan's start-up cost is paid once, and a needle without a newline can only be found inside one
// text.
class PackedTexts
{
public:
    void reserve(qsizetype count, qsizetype bytes)
    {
        m_text.reserve(bytes + count);
        m_starts.reserve(std::size_t(count) + 1);
    }
    // Adds a text; returns where its bytes go, for the caller to fill.
    char *append(qsizetype size)
    {
        const qsizetype start = m_text.size();
        m_text.resize(start + size + 1);
        m_text[start + size] = '\n';
        m_starts.push_back(start + size + 1);
        return m_text.data() + start;
    }
    qsizetype count() const { return qsizetype(m_starts.size()) - 1; }
    QByteArrayView text(qsizetype i) const
    {
        const qsizetype start = m_starts[std::size_t(i)];
        return QByteArrayView(m_text).sliced(start, m_starts[std::size_t(i) + 1] - start - 1);
    }

    // Calls found(i) once for each text i containing the needle, in the order of the texts.
    template <typename Found> void forEachContaining(QByteArrayView needle, Found found) const
    {
        const std::string_view wanted(needle.data(), std::size_t(needle.size()));
        if (wanted.find('\n') != std::string_view::npos) {
            // Found in the whole buffer, it could straddle two texts.
            for (qsizetype i = 0; i < count(); ++i) {
                const QByteArrayView one = text(i);
                if (std::string_view(one.data(), std::size_t(one.size())).find(wanted)
                    != std::string_view::npos)
                    found(i);
            }
            return;
        }
        const std::string_view all(m_text.constData(), std::size_t(m_text.size()));
        std::size_t i = 0;
        const std::size_t last = m_starts.size() - 1;
        std::size_t from = 0;
        while (i < last) {
            const std::size_t at = all.find(wanted, from);
            if (at == std::string_view::npos)
                return;
            while (std::size_t(m_starts[i + 1]) <= at)
                ++i;
            found(qsizetype(i));
            ++i;
            from = std::size_t(m_starts[std::min(i, last)]);
        }
    }

private:
    QByteArray m_text;
    std::vector<qsizetype> m_starts{0}; // where each text starts, and where the last one ends
};
