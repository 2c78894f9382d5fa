#pragma once
// The foundation's packet serialiser: a flat byte buffer written and read field by field in
// call order, little-endian like the save-game serialiser. A bool is one byte, 0 or 1 (any
// other byte fails the read); a vec3 is three f32; a quaternion is four f32 in the order x, y,
// z, w. Writes past the capacity set the overflow flag and write nothing; a read that finds too
// few bytes sets the reader's failure flag, and once that flag is set nothing more is read.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tessel::Foundation::NetUtils
{
class LinearBuffer
{
public:
  static constexpr uint32_t kDefaultCapacity = 65536u;

  explicit LinearBuffer(uint32_t p_Capacity = kDefaultCapacity) : m_Bytes(p_Capacity) {}
  // A buffer that reads the given bytes (its write position is their count).
  LinearBuffer(const uint8_t* p_Bytes, size_t p_Count);

  uint8_t* data() { return m_Bytes.data(); }
  const uint8_t* data() const { return m_Bytes.data(); }
  uint32_t capacity() const { return static_cast<uint32_t>(m_Bytes.size()); }
  // The bytes written so far.
  uint32_t size() const { return writePosition; }
  // Zeroes the write position, the overflow flag and the read position.
  void reset()
  {
    writePosition = 0u;
    overflow = false;
    readPosition = 0u;
  }

  uint32_t writePosition = 0u;
  bool overflow = false;
  uint32_t readPosition = 0u;

private:
  std::vector<uint8_t> m_Bytes;
};

// A reader over one buffer with its failure flag.
struct ReadSerializer
{
  explicit ReadSerializer(LinearBuffer& p_Buffer) : buffer(&p_Buffer) {}
  LinearBuffer* buffer;
  bool failed = false;
  // Bytes left to read.
  uint32_t remaining() const { return buffer->writePosition - buffer->readPosition; }
};

// A writer over one buffer with its failure flag: a record writer writes a field only while
// the flag is clear; the buffer's overflow flag is judged once the payload is complete.
struct WriteSerializer
{
  explicit WriteSerializer(LinearBuffer& p_Buffer) : buffer(&p_Buffer) {}
  LinearBuffer* buffer;
  bool failed = false;
};

void writeNext(LinearBuffer& p_Buffer, bool p_Value);
void writeNext(LinearBuffer& p_Buffer, uint8_t p_Value);
void writeNext(LinearBuffer& p_Buffer, uint16_t p_Value);
void writeNext(LinearBuffer& p_Buffer, uint32_t p_Value);
void writeNext(LinearBuffer& p_Buffer, int32_t p_Value);
void writeNext(LinearBuffer& p_Buffer, uint64_t p_Value);
void writeNext(LinearBuffer& p_Buffer, float p_Value);
void writeNext(LinearBuffer& p_Buffer, const glm::vec3& p_Value);
void writeNext(LinearBuffer& p_Buffer, const glm::quat& p_Value);
void writeNext(LinearBuffer& p_Buffer, const uint8_t* p_Bytes, uint32_t p_Count);
void writePadding(LinearBuffer& p_Buffer, uint32_t p_Count);

// Each read answers false, and sets the failure flag, when the flag was already set or the
// value is missing or not of its type; the value is then left as it was.
bool readNext(ReadSerializer& p_Reader, bool& p_Value);
bool readNext(ReadSerializer& p_Reader, uint8_t& p_Value);
bool readNext(ReadSerializer& p_Reader, uint16_t& p_Value);
bool readNext(ReadSerializer& p_Reader, uint32_t& p_Value);
bool readNext(ReadSerializer& p_Reader, int32_t& p_Value);
bool readNext(ReadSerializer& p_Reader, uint64_t& p_Value);
bool readNext(ReadSerializer& p_Reader, float& p_Value);
bool readNext(ReadSerializer& p_Reader, glm::vec3& p_Value);
bool readNext(ReadSerializer& p_Reader, glm::quat& p_Value);
bool readNext(ReadSerializer& p_Reader, uint8_t* p_Bytes, uint32_t p_Count);
bool skipNext(ReadSerializer& p_Reader, uint32_t p_Count);
} // namespace Tessel::Foundation::NetUtils
