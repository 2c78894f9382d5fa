#pragma once
// Two-level segregated fit allocator over one caller-provided memory area.
//
// Allocation and free run in constant time: free blocks are kept in segregated lists
// indexed by a first level (power of two) and a second level (32 linear subdivisions
// of that power), with one bitmap per level to find a non-empty list without a scan.
// Freed blocks merge with free physical neighbours at once. The control structure sits
// at the start of the area; every block handed out is aligned to 8 bytes.
// Not thread safe: the caller serialises access.

#include <cstddef>

typedef void* tlsf_t;
typedef void* pool_t;

// Builds the allocator over [p_Memory, p_Memory + p_Bytes); p_Memory must be 8-byte
// aligned. Null when the area cannot hold the control structure and one block.
tlsf_t tlsf_create_with_pool(void* p_Memory, size_t p_Bytes);
// Nothing to release: the area belongs to the caller.
void tlsf_destroy(tlsf_t p_Tlsf);

void* tlsf_malloc(tlsf_t p_Tlsf, size_t p_Bytes);
// p_Alignment must be a power of two; any other value gives null.
void* tlsf_memalign(tlsf_t p_Tlsf, size_t p_Alignment, size_t p_Bytes);
// Null p_Memory allocates; p_Bytes of 0 frees and gives null. On failure the block is
// left as it was and null is returned.
void* tlsf_realloc(tlsf_t p_Tlsf, void* p_Memory, size_t p_Bytes);
void tlsf_free(tlsf_t p_Tlsf, void* p_Memory);

// Usable bytes of a block handed out (at least the size asked for).
size_t tlsf_block_size(void* p_Memory);
// Bytes the control structure takes at the start of the area.
size_t tlsf_size();
// Largest block a pool can hold.
size_t tlsf_block_size_max();

// The single pool of an allocator made by tlsf_create_with_pool.
pool_t tlsf_get_pool(tlsf_t p_Tlsf);

// Visits every physical block of the pool in address order.
typedef void (*tlsf_walker)(void* p_Memory, size_t p_Bytes, int p_Used, void* p_User);
void tlsf_walk_pool(pool_t p_Pool, tlsf_walker p_Walker, void* p_User);

// Consistency checks for tests and debugging; 0 when sound, otherwise the number of
// violations found (free lists against bitmaps, physical chain against free lists).
int tlsf_check(tlsf_t p_Tlsf);
int tlsf_check_pool(pool_t p_Pool);
