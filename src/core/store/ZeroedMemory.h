// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <cstddef>

// A block of memory that reads as zero bytes until written, taken from the system as it is: the
// system hands out its pages only when they are first touched (large pages where it can), so a
// table of tens of megabytes costs nothing to make, and nothing to keep, until records are read
// into it. The block is whole
// pages, the part past size() included, and a chosen offset in it can start a page, so that a
// file's pages can be mapped over it (RecordFile::read). Copies copy the bytes. A block that
// cannot be had throws std::bad_alloc, as any allocation does.
class ZeroedMemory
{
public:
    ZeroedMemory() = default;
    // size bytes; data() + pageStart is on a page boundary.
    explicit ZeroedMemory(std::size_t size, std::size_t pageStart = 0);
    ZeroedMemory(const ZeroedMemory &other);
    ZeroedMemory &operator=(const ZeroedMemory &other);
    ZeroedMemory(ZeroedMemory &&other) noexcept;
    ZeroedMemory &operator=(ZeroedMemory &&other) noexcept;
    ~ZeroedMemory();

    char *data() { return m_data; }
    const char *data() const { return m_data; }
    std::size_t size() const { return m_size; }
    void swap(ZeroedMemory &other) noexcept;

    // The system's page size, the unit of the blocks and of file mappings.
    static std::size_t PageSize();

private:
    char *m_block = nullptr;
    std::size_t m_blockSize = 0;
    char *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pageStart = 0;
};
