#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// Reads the little-endian words that Windows resource and icon files are made of. Reads past
// the end give 0, so that a short file fails the comparisons that follow, not the test program.
class LittleEndian
{
public:
    explicit LittleEndian(QByteArray bytes)
        : m_bytes(std::move(bytes))
        , m_values(m_bytes.cbegin(), m_bytes.cend())
    {}

    const QByteArray &bytes() const { return m_bytes; }

    int byte(qsizetype offset) const
    {
        return offset >= 0 && offset < qsizetype(m_values.size())
                   ? m_values[static_cast<std::size_t>(offset)]
                   : 0;
    }
    int word(qsizetype offset) const { return byte(offset) | byte(offset + 1) << 8; }
    std::uint32_t dword(qsizetype offset) const
    {
        return static_cast<std::uint32_t>(word(offset))
               | static_cast<std::uint32_t>(word(offset + 2)) << 16;
    }

private:
    QByteArray m_bytes;
    // A copy that GCC's bounds analysis can follow: through QByteArray it takes the shared
    // empty array for the buffer and warns of reads past its one byte.
    std::vector<std::uint8_t> m_values;
};
