// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/store/ZeroedMemory.h"

#include <QtGlobal>
#include <cstring>
#include <new>
#include <utility>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

std::size_t roundUp(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

#ifndef Q_OS_WIN
constexpr std::size_t LargePage = std::size_t(2) << 20;
#endif

// A block of whole pages. Large blocks are whole large pages too, which recent Linux kernels place
// on their boundaries; any other length starts wherever it falls, with small pages at both ends.
std::size_t blockSize(std::size_t bytes)
{
    bytes = roundUp(bytes, ZeroedMemory::PageSize());
#ifndef Q_OS_WIN
    if (bytes >= LargePage)
        bytes = roundUp(bytes, LargePage);
#endif
    return bytes;
}

char *take(std::size_t bytes)
{
    if (bytes == 0)
        return nullptr;
#ifdef Q_OS_WIN
    void *block = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!block)
        throw std::bad_alloc();
#else
    void *block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // A pass over a table never written (a search over an empty catalogue) then reads one shared
    // large page of zeros per two megabytes instead of hundreds of small ones, each a fault of its
    // own; the price is that a first write there takes a whole large page. Only a hint: refused,
    // nothing changes.
    madvise(block, bytes, MADV_HUGEPAGE);
#endif
#endif
    return static_cast<char *>(block);
}

void give(char *block, std::size_t bytes)
{
    if (!block)
        return;
#ifdef Q_OS_WIN
    Q_UNUSED(bytes);
    VirtualFree(block, 0, MEM_RELEASE);
#else
    munmap(block, bytes);
#endif
}

} // namespace

std::size_t ZeroedMemory::PageSize()
{
#ifdef Q_OS_WIN
    static const std::size_t page = [] {
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        return std::size_t(system.dwPageSize);
    }();
#else
    static const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
#endif
    return page;
}

ZeroedMemory::ZeroedMemory(std::size_t size, std::size_t pageStart)
    : m_size(size)
    , m_pageStart(pageStart)
{
    if (size == 0)
        return;
    const std::size_t lead = (PageSize() - pageStart % PageSize()) % PageSize();
    m_blockSize = blockSize(lead + size);
    m_block = take(m_blockSize);
    m_data = m_block + lead;
}

ZeroedMemory::ZeroedMemory(const ZeroedMemory &other)
    : ZeroedMemory(other.m_size, other.m_pageStart)
{
    if (m_size > 0)
        std::memcpy(m_data, other.m_data, m_size);
}

ZeroedMemory &ZeroedMemory::operator=(const ZeroedMemory &other)
{
    if (this != &other) {
        ZeroedMemory copy(other);
        swap(copy);
    }
    return *this;
}

ZeroedMemory::ZeroedMemory(ZeroedMemory &&other) noexcept
{
    swap(other);
}

ZeroedMemory &ZeroedMemory::operator=(ZeroedMemory &&other) noexcept
{
    ZeroedMemory taken(std::move(other));
    swap(taken);
    return *this;
}

ZeroedMemory::~ZeroedMemory()
{
    give(m_block, m_blockSize);
}

void ZeroedMemory::swap(ZeroedMemory &other) noexcept
{
    std::swap(m_block, other.m_block);
    std::swap(m_blockSize, other.m_blockSize);
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_pageStart, other.m_pageStart);
}
