#pragma once
// How the server's big blocks of memory (request bodies, decoded pictures) go back to the system
// once freed.
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace bigblocks {

// A big block is mapped of its own and unmapped when freed. Left to itself, the allocator raises
// that bound up to the size of the blocks freed (32 MB at most), and keeps such blocks in the top
// of each thread's arena, which trimming does not reach: with many threads, gigabytes held once
// the bodies and pictures are long gone. Set before the first big block is freed.
inline void mapApart()
{
#ifdef __GLIBC__
    static const bool once = mallopt(M_MMAP_THRESHOLD, 1024 * 1024) == 1;
    (void)once;
#endif
}

// Freed memory stays with the allocator's arenas: give what is free back to the system.
inline void giveBack()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace bigblocks
