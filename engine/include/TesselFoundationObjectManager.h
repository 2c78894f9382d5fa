/*
 * Keeps the objects of one record type in fixed slots and hands out Refs made of slot index, name
 * and type index. A packed list holds the live Refs, and a column in the record leads from a slot
 * back to its position in that list, so creating, destroying and testing an object need no search.
 * Both directions, the name column and the unique-id registration must change together.
 * initObjectManager() has to run before objects are made. Outside callers reach a pool through an
 * interface found in a registry by type name.
 */
#pragma once
// The foundation's object-manager family: static pools of data objects addressed by Refs.
//
// - DataBase: the record of a type, one structure of arrays in one block of
//   capacity x record size bytes, columns following each other without gaps (column k starts
//   at capacity x the widths of the columns before it). Columns are read and written through
//   DataColumn, which copies bytes, so a column may start at any address.
// - ObjectManagerBase<TData>: the pool over one record type: slots, names, unique ids, the
//   packed list of live Refs, the free-slot queue, groups and the binary pool image.
// - ManagerInterface with GenericManagerInterface<T>: the 37 operations through which the
//   engine drives a type without knowing its record, registered by type name with the
//   ManagerInterfaceRegistry.

#include "TesselFoundationAssert.h"
#include "TesselFoundationBinaryArchive.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationPropertyContainer.h"
#include "TesselFoundationRef.h"

#include <cstring>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <rapidjson/document.h>
#include <unordered_map>
#include <vector>

namespace Tessel::Foundation
{
// The untyped part of a column, so that one layout list can bind columns of different entry types.
// It points into the record's block and does not own the memory.
class DataColumnBase
{
public:
  uint8_t* data() const { return m_Data; }
  // Records may leave optional columns out. get() and set() do not test for that, so code touching
  // the group columns asks here first.
  bool bound() const { return m_Data != nullptr; }
  void bind(uint8_t* p_Data) { m_Data = p_Data; }

protected:
  uint8_t* m_Data = nullptr;
};

// One column: entry i is the T at byte i x sizeof(T) of the column.
template <typename T>
class DataColumn : public DataColumnBase
{
public:
  // The distance between entries, which can be less than the width reserved in the block. With
  // kWidth 4, a reserved width of 8 and a capacity of 100, the column takes 800 bytes and its
  // entries fill the first 400.
  static constexpr uint32_t kWidth = static_cast<uint32_t>(sizeof(T));

  // Copies bytes instead of dereferencing, since a column's start may not be aligned for T. T must
  // therefore be trivially copyable, and the index is not checked against the capacity.
  T get(uint32_t p_Index) const
  {
    T value;
    std::memcpy(static_cast<void*>(&value), m_Data + static_cast<size_t>(p_Index) * kWidth, kWidth);
    return value;
  }
  void set(uint32_t p_Index, const T& p_Value)
  {
    std::memcpy(m_Data + static_cast<size_t>(p_Index) * kWidth, static_cast<const void*>(&p_Value), kWidth);
  }
};

// The base of every pooled record.
class DataBase
{
public:
  // Does not free the block. That is done by release() or by the next layoutBlock(), so a pool has
  // to be shut down explicitly.
  virtual ~DataBase() = default;
  // Lays the record out for the capacity: one zero-filled block, every column pointed into it.
  virtual void resize(uint32_t p_Capacity) = 0;
  // Frees the block and unbinds every column.
  virtual void release() { releaseBlock(); }

  // layoutBlock() sets the capacity and the record size, and releaseBlock() leaves them standing.
  // Whether a pool is usable is told by isInitialized(), not by a capacity above zero.
  uint32_t m_Capacity = 0u;
  uint32_t m_RecordSize = 0u;
  // The reader of the pool image expects names at the start of the block, unique ids behind them
  // and active indices 12 bytes per slot in. A record's layout has to begin with these three
  // columns at widths 4, 8 and 2, or images are checked against the wrong bytes.
  DataColumn<Name32> m_Names;
  DataColumn<uint64_t> m_UniqueIds;
  // Group membership; no particle type lays these out.
  DataColumn<uint64_t> m_GroupIds;
  // For each live slot, its position in the packed list. A freed or untouched slot holds 0, which
  // is also a valid position, so the value alone does not prove that an object is alive.
  DataColumn<uint16_t> m_ActiveIndices;
  // The slot's position in its group's list, or 0xFFFF when it is in none.
  DataColumn<uint16_t> m_GroupListIndices;

  uint8_t* getBlock() const { return m_Block; }
  // Widened before multiplying, so the product is formed in size_t and not in 32 bits.
  size_t getBlockSize() const { return static_cast<size_t>(m_Capacity) * m_RecordSize; }

protected:
  struct ColumnLayout
  {
    // May be null; the bytes are then reserved and zeroed but no column is bound to them.
    DataColumnBase* column;
    // Bytes per slot that the column takes in the block (may exceed the entry width).
    uint32_t width;
  };

  // Places the columns one after another in list order. With a capacity of 100 and widths 4, 8 and
  // 2, the record size is 14, the block has 1400 bytes and the columns start at 0, 400 and 1200.
  void layoutBlock(uint32_t p_Capacity, std::initializer_list<ColumnLayout> p_Columns)
  {
    // Runs first because it unbinds the columns of the previous layout through m_Columns, which is
    // replaced below.
    releaseBlock();
    uint32_t recordSize = 0u;
    for (const ColumnLayout& column : p_Columns)
      recordSize += column.width;
    m_Capacity = p_Capacity;
    m_RecordSize = recordSize;
    const size_t size = getBlockSize();
    // At least one byte is requested, so a capacity of zero still yields a block to bind to and to
    // free.
    m_Block = static_cast<uint8_t*>(Core::DefaultMemoryAllocator::allocate(size > 0u ? size : 1u));
    std::memset(m_Block, 0, size > 0u ? size : 1u);
    // Kept beyond the call so that releaseBlock() can unbind exactly the columns bound here.
    m_Columns.assign(p_Columns.begin(), p_Columns.end());
    size_t start = 0u;
    for (const ColumnLayout& column : m_Columns)
    {
      if (column.column != nullptr)
        column.column->bind(m_Block + start);
      start += static_cast<size_t>(column.width) * p_Capacity;
    }
  }

  // Unbinding makes bound() false, so no column is left pointing into freed memory. Calling it
  // again without a layout in between does nothing.
  void releaseBlock()
  {
    for (const ColumnLayout& column : m_Columns)
      if (column.column != nullptr)
        column.column->bind(nullptr);
    m_Columns.clear();
    if (m_Block != nullptr)
      Core::DefaultMemoryAllocator::deallocate(m_Block);
    m_Block = nullptr;
  }

private:
  uint8_t* m_Block = nullptr;
  std::vector<ColumnLayout> m_Columns;
};

// One pool per record type, since the state is static in the template. For each position p below
// ms_ActiveObjectCount, the slot named by ms_ActiveObjects[p] has p in its active-index column and
// the Ref's name in its name column. Functions that move or rename an entry must restore both.
template <typename TData>
class ObjectManagerBase
{
public:
  // Freed slots wait until more than this many are queued or no untouched slot is left. A freed
  // index is thus not handed out again at once, which makes it less likely that an old Ref meets a
  // new object in its slot.
  static constexpr uint32_t kFreeIndexReuseThreshold = 1024u;
  static constexpr uint32_t kMaxCapacity = 65536u;
  // Marks a slot without a group, so 65535 cannot serve as a position in a group list.
  static constexpr uint16_t kNoGroupListIndex = 0xFFFFu;

  static inline TData ms_Data;
  static inline IndexedName ms_TypeName;
  // The live Refs without gaps. Entries from ms_ActiveObjectCount on are filled with 0xFF bytes.
  static inline Ref* ms_ActiveObjects = nullptr;
  static inline uint32_t ms_ActiveObjectCount = 0u;
  // First in, first out: the slot that has been free longest is reused first.
  static inline std::deque<uint32_t>* ms_FreeIndices = nullptr;
  // The next slot that has not been handed out yet. Live objects plus queued slots add up to this
  // number, and readImage() refuses an image in which they do not.
  static inline uint32_t ms_IndexCounter = 0u;
  static inline uint32_t ms_LastChangeFrameIndex = 0u;
  // The object the find functions can fall back to. While it is set, _deallocateObject() refuses
  // to free it.
  static inline Ref ms_DefaultObject = Ref::Invalid;
  static inline std::unordered_map<uint64_t, std::vector<Ref>>* ms_GroupRegistry = nullptr;

  // Sets the pool up; a capacity above 65536 is taken as 65536 (active positions are 16 bits).
  static void initObjectManager(uint32_t p_Capacity, const char* p_TypeName)
  {
    ms_TypeName = IndexedName(p_TypeName);
    // Resizing comes before the list is allocated, because the list is sized by the capacity the
    // record reports.
    ms_Data.resize(p_Capacity > kMaxCapacity ? kMaxCapacity : p_Capacity);
    ms_ActiveObjectCount = 0u;
    // Together with the deletes below, this lets the pool be set up again without leaking the
    // earlier list, queue and registry.
    freeActiveList();
    ms_ActiveObjects =
        static_cast<Ref*>(Core::DefaultMemoryAllocator::allocate(sizeof(Ref) * (ms_Data.m_Capacity > 0u ? ms_Data.m_Capacity : 1u)));
    std::memset(static_cast<void*>(ms_ActiveObjects), 0xFF, sizeof(Ref) * ms_Data.m_Capacity);
    delete ms_FreeIndices;
    ms_FreeIndices = new std::deque<uint32_t>();
    delete ms_GroupRegistry;
    ms_GroupRegistry = new std::unordered_map<uint64_t, std::vector<Ref>>(8u);
    ms_GroupRegistry->max_load_factor(1.0f);
  }

  static void shutdownObjectManager()
  {
    ms_Data.release();
    freeActiveList();
    delete ms_FreeIndices;
    ms_FreeIndices = nullptr;
    delete ms_GroupRegistry;
    ms_GroupRegistry = nullptr;
    ms_ActiveObjectCount = 0u;
    // The next setup then starts handing out slots at 0 again.
    ms_IndexCounter = 0u;
  }

  // The live list doubles as the marker: initObjectManager() allocates it even for a capacity of
  // zero, and shutdown sets it to null.
  static bool isInitialized() { return ms_ActiveObjects != nullptr; }

  // Takes a slot for a new object; the invalid Ref when the pool is full (reported).
  static Ref _allocateObject(Name32 p_Name)
  {
    if (!TESSEL_FATAL_ASSERT(isInitialized() && ms_ActiveObjectCount + 1u <= ms_Data.m_Capacity,
                             "no more objects available."))
      return Ref::Invalid;
    // With 100 live objects, 10 queued slots and a capacity of 5000, slot 110 is taken fresh. With
    // 1500 live and 500 queued at a capacity of 2000, each slot has been used once, so the oldest
    // queued one is taken. The full-pool test above ensures that the queue is not empty in that
    // second case.
    const uint32_t queued = static_cast<uint32_t>(ms_FreeIndices->size());
    uint32_t index = 0u;
    if (queued > kFreeIndexReuseThreshold || ms_ActiveObjectCount + queued == ms_Data.m_Capacity)
    {
      index = ms_FreeIndices->front();
      ms_FreeIndices->pop_front();
    }
    else
    {
      index = ms_IndexCounter++;
    }
    // An object without a name is named after the counter, which has already moved on when a fresh
    // slot was taken: slot 7 gives the name value 8.
    const Name32 name = p_Name.valid() ? p_Name : Name32(ms_IndexCounter);
    // Only the pool's own columns are set here. A reused slot still has its former object's values
    // in the other columns, so the code creating the object has to fill those.
    ms_Data.m_Names.set(index, name);
    const uint64_t uniqueId = Globals::generateUniqueId();
    ms_Data.m_UniqueIds.set(index, uniqueId);
    const Ref ref(index, name, ms_TypeName.getIndex());
    ms_ActiveObjects[ms_ActiveObjectCount] = ref;
    ms_Data.m_ActiveIndices.set(index, static_cast<uint16_t>(ms_ActiveObjectCount));
    ms_LastChangeFrameIndex = Timer::getCurrentFrameIndex();
    Globals::registerUniqueId(uniqueId, ref);
    ++ms_ActiveObjectCount;
    return ref;
  }

  // Takes an object out of its group, the id registry and the live list, then queues its slot.
  // With p_RemoveUniqueId false the id registration is left in place.
  static void _deallocateObject(Ref p_Ref, bool p_RemoveUniqueId)
  {
    if (!TESSEL_FATAL_ASSERT(isAlive(p_Ref), "object not alive."))
      return;
    if (!TESSEL_FATAL_ASSERT(p_Ref != ms_DefaultObject, "object is default object."))
      return;
    const uint32_t index = p_Ref.index();
    // Done while the name is still intact, because removeRefFromGroup() compares the stored Ref
    // with p_Ref.
    if (ms_Data.m_GroupListIndices.bound() && ms_Data.m_GroupIds.bound() &&
        ms_Data.m_GroupListIndices.get(index) != kNoGroupListIndex)
      removeRefFromGroup(p_Ref, ms_Data.m_GroupIds.get(index));
    if (p_RemoveUniqueId)
      Globals::removeUniqueId(ms_Data.m_UniqueIds.get(index));
    const uint32_t position = ms_Data.m_ActiveIndices.get(index);
    if (!TESSEL_FATAL_ASSERT(ms_ActiveObjects[position].index() == index, "object mismatch."))
      return;
    // The last live Ref fills the gap. From [A, B, C, D], destroying B leaves [A, D, C], and D's
    // active index becomes 1. The order of the live list is therefore not stable.
    const Ref last = ms_ActiveObjects[ms_ActiveObjectCount - 1u];
    ms_ActiveObjects[position] = last;
    ms_Data.m_ActiveIndices.set(last.index(), static_cast<uint16_t>(position));
    // Must follow the line above. When the destroyed object is itself the last one, that line
    // writes its old position into this same slot.
    ms_Data.m_ActiveIndices.set(index, 0u);
    std::memset(static_cast<void*>(&ms_ActiveObjects[ms_ActiveObjectCount - 1u]), 0xFF, sizeof(Ref));
    --ms_ActiveObjectCount;
    // With the name gone from the column, a Ref kept by someone else no longer matches the slot.
    Name32 cleared = ms_Data.m_Names.get(index);
    cleared.clear();
    ms_Data.m_Names.set(index, cleared);
    ms_FreeIndices->push_back(index);
    ms_LastChangeFrameIndex = Timer::getCurrentFrameIndex();
  }

  // A Ref is alive only if its type, slot and name all match. A Ref kept from before a rename
  // counts as dead even though its object still exists; findObjectByRef() or the renamed Ref has
  // to be used then.
  static bool isAlive(Ref p_Ref)
  {
    if (!p_Ref.valid() || !isInitialized() || p_Ref.typeIndex() != ms_TypeName.getIndex() ||
        p_Ref.index() >= ms_Data.m_Capacity)
      return false;
    // A freed slot has active index 0 and so leads to the first live object. Comparing the Ref
    // stored there with p_Ref tells the two apart.
    const uint32_t position = ms_Data.m_ActiveIndices.get(p_Ref.index());
    return position < ms_ActiveObjectCount && ms_ActiveObjects[position] == p_Ref &&
           ms_Data.m_Names.get(p_Ref.index()) == p_Ref.name();
  }

  // Searches the live list from the front, so the cost grows with the number of objects, and among
  // equal names the first in list order wins.
  static Ref findObjectByName(Name32 p_Name, bool p_FallBackToDefault)
  {
    for (uint32_t position = 0u; position < ms_ActiveObjectCount; ++position)
    {
      Ref& ref = ms_ActiveObjects[position];
      if (ms_Data.m_Names.get(ref.index()) != p_Name)
        continue;
      // The name column decides. A packed Ref with a differing name is brought into line, since
      // isAlive() would otherwise reject the Ref returned here.
      if (ref.name() != p_Name)
        ref.setName(p_Name);
      return ref;
    }
    return p_FallBackToDefault ? ms_DefaultObject : Ref::Invalid;
  }

  // Resolves a Ref that may be stale and writes the current one back into p_Ref, so the next call
  // with it succeeds without a search.
  static Ref findObjectByRef(Ref& p_Ref, bool p_FallBackToDefault)
  {
    const Ref fallback = p_FallBackToDefault ? ms_DefaultObject : Ref::Invalid;
    if (!p_Ref.name().valid())
      return fallback;
    const uint32_t type = p_Ref.typeIndex();
    // Type indices 0 and 255 are let through besides the pool's own. A Ref with one of them
    // normally fails the alive test below and is then looked up by name.
    if (!TESSEL_FATAL_ASSERT(type == ms_TypeName.getIndex() || type == 0u || type == 255u, "type mismatch."))
      return fallback;
    if (isAlive(p_Ref))
      return p_Ref;
    const Ref found = findObjectByName(p_Ref.name(), false);
    if (found.valid())
    {
      p_Ref = found;
      return p_Ref;
    }
    // Drops the slot index but keeps the name, so a later call can still find an object created
    // under that name in the meantime.
    p_Ref.setIndex(Ref::kIndexMask);
    return fallback;
  }

  static Name32 getName(Ref p_Ref)
  {
    if (!TESSEL_FATAL_ASSERT(isAlive(p_Ref), "object not alive."))
      return Name32();
    return ms_Data.m_Names.get(p_Ref.index());
  }

  // After this call p_Ref itself is out of date, because it still carries the old name. The caller
  // has to set the new name on its copy or look the object up again.
  static void setName(Ref p_Ref, Name32 p_Name)
  {
    if (!TESSEL_FATAL_ASSERT(isAlive(p_Ref), "object not alive."))
      return;
    const uint32_t index = p_Ref.index();
    ms_Data.m_Names.set(index, p_Name);
    const uint32_t position = ms_Data.m_ActiveIndices.get(index);
    if (position < ms_ActiveObjectCount)
    {
      ms_ActiveObjects[position].setName(p_Name);
      // The registry maps the id to a Ref, name included, so it has to be given the renamed one.
      Globals::registerUniqueId(ms_Data.m_UniqueIds.get(index), ms_ActiveObjects[position]);
    }
    if (ms_GroupRegistry != nullptr && ms_Data.m_GroupIds.bound() && ms_Data.m_GroupListIndices.bound() &&
        ms_Data.m_GroupIds.get(index) != 0u && ms_Data.m_GroupListIndices.get(index) != kNoGroupListIndex)
    {
      // The group's entry is compared with p_Ref under the old name and then renamed. If it kept
      // the old name, removeRefFromGroup() would no longer recognise the object.
      auto group = ms_GroupRegistry->find(ms_Data.m_GroupIds.get(index));
      const uint32_t listIndex = ms_Data.m_GroupListIndices.get(index);
      if (group != ms_GroupRegistry->end() &&
          TESSEL_FATAL_ASSERT(listIndex < group->second.size(), "index out of bounds.") &&
          TESSEL_FATAL_ASSERT(group->second[listIndex] == p_Ref, "invalid group list index."))
        group->second[listIndex].setName(p_Name);
    }
    ms_LastChangeFrameIndex = Timer::getCurrentFrameIndex();
  }

  // Renames the slot the way the field types do: name column, packed Ref and unique-id
  // registration, without the alive test and without touching the last-change frame index.
  // Returns the renamed Ref.
  static Ref renameSlot(Ref p_Ref, Name32 p_Name)
  {
    Ref renamed = p_Ref;
    renamed.setName(p_Name);
    const uint32_t index = p_Ref.index();
    // Without such a slot only the returned Ref gets the new name and the pool is left alone.
    if (!isInitialized() || index >= ms_Data.m_Capacity)
      return renamed;
    ms_Data.m_Names.set(index, p_Name);
    const uint32_t position = ms_Data.m_ActiveIndices.get(index);
    if (position < ms_ActiveObjectCount)
    {
      ms_ActiveObjects[position].setName(p_Name);
      Globals::registerUniqueId(ms_Data.m_UniqueIds.get(index), ms_ActiveObjects[position]);
    }
    return renamed;
  }

  static uint64_t getUniqueId(Ref p_Ref)
  {
    if (!TESSEL_FATAL_ASSERT(isAlive(p_Ref), "object not alive."))
      return 0u;
    return ms_Data.m_UniqueIds.get(p_Ref.index());
  }

  static void setUniqueId(Ref p_Ref, uint64_t p_Id)
  {
    if (!TESSEL_FATAL_ASSERT(isAlive(p_Ref), "object not alive."))
      return;
    // The old id is removed before the column is overwritten, since the column is where it is read
    // from. Otherwise the old id would go on leading to this object.
    Globals::removeUniqueId(ms_Data.m_UniqueIds.get(p_Ref.index()));
    ms_Data.m_UniqueIds.set(p_Ref.index(), p_Id);
    Globals::registerUniqueId(p_Id, p_Ref);
  }

  // Fills the gap with the last member, as the live list does. In a list of four, removing
  // position 1 moves the last member there, sets its list index to 1 and leaves three. A group
  // whose list becomes empty stays in the registry.
  static void removeRefFromGroup(Ref p_Ref, uint64_t p_GroupId)
  {
    if (!TESSEL_FATAL_ASSERT(ms_GroupRegistry != nullptr, "group registry not initialized."))
      return;
    auto group = ms_GroupRegistry->find(p_GroupId);
    if (group == ms_GroupRegistry->end() || !ms_Data.m_GroupListIndices.bound())
      return;
    std::vector<Ref>& list = group->second;
    const uint32_t listIndex = ms_Data.m_GroupListIndices.get(p_Ref.index());
    if (!TESSEL_FATAL_ASSERT(listIndex < list.size(), "index out of bounds.") ||
        !TESSEL_FATAL_ASSERT(list[listIndex] == p_Ref, "invalid group list index."))
      return;
    ms_Data.m_GroupIds.set(p_Ref.index(), 0u);
    ms_Data.m_GroupListIndices.set(p_Ref.index(), kNoGroupListIndex);
    // Skipped for the last member: moving it onto itself would write a list index over the marker
    // just set.
    if (listIndex + 1u != list.size())
    {
      list[listIndex] = list.back();
      ms_Data.m_GroupListIndices.set(list[listIndex].index(), static_cast<uint16_t>(listIndex));
    }
    list.pop_back();
  }

  // Resets the bookkeeping instead of destroying objects one by one, so slots are handed out from
  // 0 again. Old Refs are dead at once because no position is below a count of zero. An object
  // created later in the same slot under the same name makes an equal old Ref alive again.
  static void destroyAllObjects()
  {
    ms_ActiveObjectCount = 0u;
    ms_IndexCounter = 0u;
    if (ms_GroupRegistry != nullptr)
    {
      ms_GroupRegistry->clear();
      ms_GroupRegistry->rehash(8u);
    }
    if (ms_ActiveObjects != nullptr)
      std::memset(static_cast<void*>(ms_ActiveObjects), 0xFF, sizeof(Ref) * ms_Data.m_Capacity);
    if (ms_FreeIndices != nullptr)
      ms_FreeIndices->clear();
  }

  static void getActiveObjectRefs(RefVector& p_Refs)
  {
    // Replaces the contents with a copy, so the caller can create or destroy objects while walking
    // through it.
    p_Refs.assign(ms_ActiveObjects, ms_ActiveObjects + ms_ActiveObjectCount);
  }

  // The binary pool image (written or read). Reading checks the whole image before it
  // changes anything: an image of another record size ("record size mismatch.") or capacity
  // ("capacity mismatch."), with counts beyond the capacity, fewer bytes than its counts
  // announce or live Refs that do not name their slots ("object mismatch.") is refused and
  // leaves the pool as it was. Stored Refs take the current type index. False when refused.
  static bool serialize(BinaryArchive& p_Archive)
  {
    if (!isInitialized())
      return false;
    if (!p_Archive.isReading())
    {
      // Copied into locals because the archive's operator works on a variable for both directions.
      // Order and widths must match readImage(): five counts, the free slots, the block, then the
      // live list at full capacity.
      uint32_t count = ms_ActiveObjectCount;
      uint32_t recordSize = ms_Data.m_RecordSize;
      uint32_t capacity = ms_Data.m_Capacity;
      uint32_t indexCounter = ms_IndexCounter;
      uint32_t queued = static_cast<uint32_t>(ms_FreeIndices->size());
      p_Archive & count;
      p_Archive & recordSize;
      p_Archive & capacity;
      p_Archive & indexCounter;
      p_Archive & queued;
      for (uint32_t index : *ms_FreeIndices)
        p_Archive & index;
      p_Archive.serializeBytes(ms_Data.getBlock(), ms_Data.getBlockSize());
      p_Archive.serializeBytes(static_cast<void*>(ms_ActiveObjects), sizeof(Ref) * ms_Data.m_Capacity);
      return true;
    }
    return readImage(p_Archive);
  }

private:
  static void freeActiveList()
  {
    if (ms_ActiveObjects != nullptr)
      Core::DefaultMemoryAllocator::deallocate(ms_ActiveObjects);
    ms_ActiveObjects = nullptr;
  }

  static bool readImage(BinaryArchive& p_Archive)
  {
    uint32_t count = 0u;
    uint32_t recordSize = 0u;
    uint32_t capacity = 0u;
    uint32_t indexCounter = 0u;
    uint32_t queued = 0u;
    p_Archive & count;
    p_Archive & recordSize;
    p_Archive & capacity;
    p_Archive & indexCounter;
    p_Archive & queued;
    if (p_Archive.hasFailed())
      return false;
    if (!TESSEL_FATAL_ASSERT(recordSize == ms_Data.m_RecordSize, "record size mismatch.") ||
        !TESSEL_FATAL_ASSERT(capacity == ms_Data.m_Capacity, "capacity mismatch."))
      return false;
    const size_t blockSize = ms_Data.getBlockSize();
    const size_t activeSize = sizeof(Ref) * capacity;
    // The exact length test comes before the buffers are allocated, so their sizes are backed by
    // bytes really present. Each count is at most the capacity, hence the sum cannot wrap. A
    // counter of 10 fits 7 live objects and 3 queued slots, for example.
    if (count > capacity || indexCounter > capacity || queued > capacity || count + queued != indexCounter ||
        p_Archive.getRemaining() != static_cast<size_t>(queued) * 4u + blockSize + activeSize)
      return false;
    std::vector<uint32_t> freeIndices(queued);
    for (uint32_t& index : freeIndices)
    {
      p_Archive & index;
      if (index >= indexCounter)
        return false;
    }
    // Block and live list are read into buffers of their own, so a refusal further down leaves the
    // pool untouched.
    std::vector<uint8_t> block(blockSize);
    std::vector<Ref> active(capacity);
    p_Archive.serializeBytes(block.data(), blockSize);
    p_Archive.serializeBytes(static_cast<void*>(active.data()), activeSize);
    if (p_Archive.hasFailed())
      return false;
    // The image's record in a scratch copy of the columns, to check that every live Ref
    // names its slot before anything is replaced.
    std::vector<bool> seen(capacity, false);
    for (uint32_t position = 0u; position < count; ++position)
    {
      Ref& ref = active[position];
      const uint32_t index = ref.index();
      // The range test precedes the look into `seen`, which keeps that access within bounds. A
      // slot named by two live Refs is refused.
      bool consistent = ref.valid() && index < indexCounter && !seen[index];
      if (consistent)
      {
        uint16_t activeIndex = 0u;
        Name32 name;
        // With a capacity of 100, slot 7 has its active index at byte 12 * 100 + 7 * 2 = 1214 and
        // its name at byte 28.
        std::memcpy(&activeIndex, block.data() + activeIndicesOffset() * capacity + index * 2u, 2u);
        std::memcpy(static_cast<void*>(&name), block.data() + index * 4u, 4u);
        consistent = activeIndex == position && name == ref.name();
      }
      if (!TESSEL_FATAL_ASSERT(consistent, "object mismatch."))
        return false;
      seen[index] = true;
      // Only the type index is replaced. It belongs to the running program's name table and may
      // differ from the one in force when the image was written.
      ref = Ref(index, ref.name(), ms_TypeName.getIndex());
    }
    // A slot listed both as free and as live would be handed out while still in use.
    for (uint32_t index : freeIndices)
      if (seen[index])
        return false;
    // The present ids are removed while the block still holds them; the copy below overwrites it.
    // Nothing from here on can refuse the image.
    for (uint32_t position = 0u; position < ms_ActiveObjectCount; ++position)
    {
      const uint64_t id = ms_Data.m_UniqueIds.get(ms_ActiveObjects[position].index());
      if (id != 0u)
        Globals::removeUniqueId(id);
    }
    ms_IndexCounter = indexCounter;
    ms_FreeIndices->assign(freeIndices.begin(), freeIndices.end());
    std::memcpy(ms_Data.getBlock(), block.data(), blockSize);
    std::memset(static_cast<void*>(ms_ActiveObjects), 0xFF, activeSize);
    // Only the live entries are taken over. Whatever the image holds behind them is dropped in
    // favour of the 0xFF filling.
    std::memcpy(static_cast<void*>(ms_ActiveObjects), active.data(), sizeof(Ref) * count);
    ms_ActiveObjectCount = count;
    for (uint32_t position = 0u; position < ms_ActiveObjectCount; ++position)
    {
      const uint64_t id = ms_Data.m_UniqueIds.get(ms_ActiveObjects[position].index());
      if (id != 0u)
        Globals::registerUniqueId(id, ms_ActiveObjects[position]);
    }
    return true;
  }

  // Bytes per slot before the active-index column: the name (4) and the unique id (8).
  static constexpr size_t activeIndicesOffset() { return 12u; }
};

class ManagerInterface;

// Type names to manager interfaces.
class ManagerInterfaceRegistry
{
public:
  using Map = std::map<uint32_t, ManagerInterface*>;

  // The map stores plain pointers, so an interface has to stay alive until it is deregistered.
  static void registerManagerInterface(ManagerInterface* p_Interface);
  static void deregisterManagerInterface(ManagerInterface* p_Interface);
  // Null when no manager is registered under the type name.
  static ManagerInterface* findManagerInterface(IndexedName p_TypeName);
  // Keyed by the type name's index.
  static const Map& constManagerInterfaceMap();
};

// The engine's view of one data type; the operations in slot order.
class ManagerInterface
{
public:
  using JsonAllocator = rapidjson::Document::AllocatorType;
  using DocumentVector = std::vector<std::unique_ptr<rapidjson::Document>>;

  ManagerInterface() = default;

  virtual Ref createObject(Name32 p_Name) = 0;
  virtual void destroyObject(Ref p_Ref) = 0;
  virtual bool isObjectAlive(Ref p_Ref) = 0;
  virtual void destroyAllObjects() = 0;
  virtual bool save(uint32_t p_Flags, void* p_Unused) = 0;
  virtual bool load(void* p_Unused0, void* p_Unused1) = 0;
  virtual Ref findObjectByName(Name32 p_Name) = 0;
  virtual Ref findObjectByRef(Ref p_Ref) = 0;
  // Refs held elsewhere keep the old name and are no longer alive afterwards.
  virtual void setObjectName(Ref p_Ref, Name32 p_Name) = 0;
  virtual void setUniqueId(Ref p_Ref, uint64_t p_Id) = 0;
  virtual uint64_t getUniqueId(Ref p_Ref) = 0;
  virtual const std::unordered_map<Name32, Property*>* getPropertyContainer() = 0;
  virtual const std::unordered_map<Name32, Function*>* getFunctionContainer() = 0;
  virtual Property* findProperty(Name32 p_Name) = 0;
  virtual Function* findFunction(Name32 p_Name) = 0;
  virtual void serializeObjectsToJson(const RefVector& p_Refs, rapidjson::Document& p_Document, uint32_t p_Flags) = 0;
  virtual void serializeAllObjectsToJson(rapidjson::Document& p_Document, uint32_t p_Flags) = 0;
  // p_Flags take the reader bits, such as kDestroyAll and kReuseByRef, while the serialize
  // functions above take the writer bits.
  virtual RefVector createRefsFromDescription(const rapidjson::Document& p_Document, uint32_t p_Flags) = 0;
  virtual Ref createRefFromDescription(const rapidjson::Value& p_Value) = 0;
  virtual void updateRefsFromDescription(const RefVector& p_Refs, const rapidjson::Value& p_Value) = 0;
  virtual void writeEditorDescription(rapidjson::Document& p_Document) = 0;
  virtual IndexedName getTypeName() = 0;
  virtual uint32_t getLastChangeFrameIndex() = 0;
  virtual uint32_t getActiveObjectCount() = 0;
  virtual const Ref* getActiveObjects() = 0;
  virtual uint32_t getCapacity() = 0;
  virtual uint32_t getRecordSize() = 0;
  virtual uint32_t getMemorySize() = 0;
  virtual void getActiveObjectRefs(RefVector& p_Refs) = 0;
  virtual void writeFunctionNamesToJson(Ref p_Ref, rapidjson::Document& p_Document) = 0;
  virtual void writePropertyNamesToJson(Ref p_Ref, rapidjson::Document& p_Document) = 0;
  virtual void writeObjectDescription(Ref p_Ref, rapidjson::Value& p_Value, JsonAllocator& p_Allocator,
                                      uint32_t p_Flags) = 0;
  // Appends one document per Ref, in the order of p_Refs.
  virtual void writeObjectDescriptions(const RefVector& p_Refs, DocumentVector& p_Documents, uint32_t p_Flags) = 0;
  virtual void writeAllObjectDescriptions(DocumentVector& p_Documents, uint32_t p_Flags) = 0;
  // False when a read image was refused.
  virtual bool serialize(BinaryArchive& p_Archive) = 0;
  // Tells beforehand whether serialize() can work for the type; where this is false, serialize()
  // returns false too.
  virtual bool isBinarySerializable() = 0;
  virtual String getBinaryFileName() = 0;
};
} // namespace Tessel::Foundation
