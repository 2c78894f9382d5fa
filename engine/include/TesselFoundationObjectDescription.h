/*
 * Turns pooled objects into JSON and back, and drives a pool through the virtual interface by
 * forwarding to static functions of T. When writing, live Refs come from the pool, each property
 * value is read into a Variant and JsonUtil turns that into JSON. When reading, objects are
 * created or found first, then given their unique ids, then renamed, then handed their property
 * values. That order matters: a Ref carries its object's name, so a rename makes the earlier Ref
 * stale and later steps must use the renamed one. Shared state lives in the pool's statics; the
 * classes here hold none.
 */
#pragma once
// JSON descriptions of the objects of a pooled type T, and the manager interface over T.
//
// Column form: {"<Type>": {"UniqueId": [...], "Ref": [...], "Name": [...], "<Property>": [...],
// "Functions": [...]}}, entry i of every array belonging to object i. Object form:
// {"<Type>": {"Name": ..., "Ref": ..., "UniqueId": ..., "<Property>": value, ...}}. Values are
// the JSON forms of JsonUtil; enumerations and bit masks are numbers.
//
// T provides: `Data` (its record), `kTypeName`, `create(Name32)`, `destroy(Ref)`,
// `setObjectName(Ref, Name32)` (its rename), `save(uint32_t)`, `load()`, and
// `kHasMemberLists` with, when true, `writeMemberColumns` and `writeMemberObjects` (effects).

#include "TesselFoundationJsonUtil.h"
#include "TesselFoundationObjectManager.h"
#include "TesselFoundationProperty.h"
#include "TesselFoundationStringUtil.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Tessel::Foundation
{
namespace DescriptionFlags
{
// The bits up to kMembers steer the writers. Readers give some of the same values another meaning:
// 0x1 asks a writer for unique ids but tells createRefsFromDescription() to empty the pool, and
// 0x10 is kFunctions there and kKeepGeneratedUniqueIds here. A writer's flag word must therefore
// not be passed on to a reader.
constexpr uint32_t kUniqueId = 0x1u;
constexpr uint32_t kRef = 0x2u;
constexpr uint32_t kName = 0x4u;
constexpr uint32_t kProperties = 0x8u;
constexpr uint32_t kFunctions = 0x10u;
constexpr uint32_t kMembers = 0x80u;
// Readers.
constexpr uint32_t kDestroyAll = 0x1u;
// Takes effect only if the description has a "Ref" array. An entry then resolves to the live
// object its stored Ref names, next to an object of the same name, and a new object is made only
// when both fail.
constexpr uint32_t kReuseByRef = 0x2u;
// Ids found in the description are skipped, so the objects keep the ids they already have.
constexpr uint32_t kKeepGeneratedUniqueIds = 0x10u;
// The sets in use: manager files, effect files and their members, the object reader.
constexpr uint32_t kManagerFile = 0x1ADu;
// This is 0x1AD | 0x2, the manager file's set plus the "Ref" column. Both sets contain the bits
// for ids, names, properties and members, and neither contains kFunctions.
constexpr uint32_t kEffectFile = 0x1AFu;
// 0x90 is 0x80 | 0x10, so it includes kKeepGeneratedUniqueIds; that is the bit
// createRefFromDescription() tests.
constexpr uint32_t kObjectReader = 0x90u;
} // namespace DescriptionFlags

namespace DescriptionUtil
{
using Allocator = rapidjson::Document::AllocatorType;

// The name's text as the foundation writes names (a hash without text as "0x" + 8 digits).
String nameText(Name32 p_Name);
// The name a JSON text stands for; an empty name for anything else.
Name32 readName(const rapidjson::Value& p_Value);
// Makes the value an object and returns its member of that name, added as an empty object
// (or made an object) when needed.
rapidjson::Value& ensureObjectMember(rapidjson::Value& p_Value, const char* p_Name, Allocator& p_Allocator);
// Callers compare the result with null before use, and null means the member is absent.
const rapidjson::Value* findMember(const rapidjson::Value& p_Value, const char* p_Name);
// Callers pass the text of a String that lives for one loop pass, so the member name has to be
// stored as a copy made with the allocator.
void addMember(rapidjson::Value& p_Object, const char* p_Name, rapidjson::Value& p_Value, Allocator& p_Allocator);
// False when the property metadata says not to write the property of that type.
bool mayWriteProperty(const char* p_TypeName, Name32 p_Property);
} // namespace DescriptionUtil

template <typename T>
class ObjectDescriptions
{
public:
  using Pool = ObjectManagerBase<typename T::Data>;
  using Allocator = rapidjson::Document::AllocatorType;

  // Writes the column form. Entry i of each array comes from p_Refs[i], so every column has the
  // length of p_Refs. The id, Ref and name columns are added without looking for existing ones,
  // and RapidJSON's AddMember does not look either, so the type member should not hold these keys
  // when the call starts.
  static void serializeObjectsToJson(const RefVector& p_Refs, rapidjson::Value& p_Value, Allocator& p_Allocator,
                                     uint32_t p_Flags)
  {
    rapidjson::Value& type = DescriptionUtil::ensureObjectMember(p_Value, T::kTypeName, p_Allocator);
    if (p_Flags & DescriptionFlags::kUniqueId)
    {
      rapidjson::Value ids(rapidjson::kArrayType);
      for (const Ref& ref : p_Refs)
        ids.PushBack(rapidjson::Value(static_cast<uint64_t>(Pool::getUniqueId(ref))), p_Allocator);
      type.AddMember("UniqueId", ids, p_Allocator);
    }
    if (p_Flags & DescriptionFlags::kRef)
    {
      rapidjson::Value refs(rapidjson::kArrayType);
      // The Ref goes out as one 64-bit number, which createRefsFromDescription() takes apart again
      // when it is asked to reuse objects.
      for (const Ref& ref : p_Refs)
        refs.PushBack(rapidjson::Value(static_cast<uint64_t>(ref.getValue())), p_Allocator);
      type.AddMember("Ref", refs, p_Allocator);
    }
    if (p_Flags & DescriptionFlags::kName)
    {
      rapidjson::Value names(rapidjson::kArrayType);
      for (const Ref& ref : p_Refs)
      {
        const String text = DescriptionUtil::nameText(ref.name());
        // The allocator argument makes RapidJSON copy the characters. Without it the value would
        // point into `text`, which is gone at the end of the loop pass.
        names.PushBack(rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), p_Allocator),
                       p_Allocator);
      }
      type.AddMember("Name", names, p_Allocator);
    }
    // Decided at compile time, so a T without member lists need not have writeMemberColumns(). A
    // type with member lists writes its columns itself, and kProperties and kFunctions have no
    // effect on it here.
    if constexpr (T::kHasMemberLists)
    {
      if (p_Flags & DescriptionFlags::kMembers)
        T::writeMemberColumns(p_Refs, type, p_Allocator);
    }
    else
    {
      if (p_Flags & DescriptionFlags::kProperties)
      {
        for (const auto& [name, property] : PropertyContainer<T>::getProperties())
        {
          const String key = name.getString();
          // Keys already present win. A property called "Name", for instance, is not written a
          // second time when the name column has been added above.
          if (type.HasMember(key.c_str()))
            continue;
          rapidjson::Value values(rapidjson::kArrayType);
          for (const Ref& ref : p_Refs)
          {
            Variant variant;
            property->get(ref.toVoidPtr(), variant);
            rapidjson::Value value;
            JsonUtil::toJsonValue(p_Allocator, variant, value);
            values.PushBack(value, p_Allocator);
          }
          DescriptionUtil::addMember(type, key.c_str(), values, p_Allocator);
        }
      }
      // This passes p_Value rather than `type`, because writeNames() looks up the type member
      // itself.
      if (p_Flags & DescriptionFlags::kFunctions)
        writeNames(p_Value, p_Allocator, "Functions", false);
    }
  }

  // Applies the names and property values of a description to existing objects (through the
  // type's rename and the properties, so every setter's consequences follow).
  static void updateRefsFromDescription(const RefVector& p_Refs, const rapidjson::Value& p_Value)
  {
    // Without Refs or without an object under the type name nothing changes. The function reads
    // both forms: a column for many objects, or plain values when there is exactly one Ref.
    const rapidjson::Value* type = DescriptionUtil::findMember(p_Value, T::kTypeName);
    if (p_Refs.empty() || type == nullptr || !type->IsObject())
      return;
    // A working copy, because rename() returns a Ref with the new name. The pool's isAlive()
    // compares names, so setting properties through the old Refs would address objects that no
    // longer count as alive. The caller's list keeps the old names.
    RefVector refs = p_Refs;
    if (const rapidjson::Value* names = DescriptionUtil::findMember(*type, "Name"))
    {
      if (names->IsArray())
      {
        // The shorter side decides. Three names for five objects rename the first three and leave
        // the other two as they are.
        const size_t count = std::min<size_t>(names->Size(), refs.size());
        for (size_t i = 0u; i < count; ++i)
          refs[i] = rename(refs[i], DescriptionUtil::readName((*names)[static_cast<rapidjson::SizeType>(i)]));
      }
      else if (names->IsString() && refs.size() == 1u)
      {
        refs[0] = rename(refs[0], DescriptionUtil::readName(*names));
      }
    }
    // The loop runs over the type's properties, not over the JSON members, so a member that
    // matches no property is ignored and a property without a member keeps its value.
    for (const auto& [name, property] : PropertyContainer<T>::getProperties())
    {
      const String key = name.getString();
      const rapidjson::Value* member = DescriptionUtil::findMember(*type, key.c_str());
      if (member == nullptr)
        continue;
      // An array can be a column or the single value of a property stored as an array, and the
      // first element tells them apart. For such a property [1, 2, 3] is one value, while [[1, 2,
      // 3], [4, 5, 6]] holds values for two objects. For any other property an array is a column.
      // An empty array counts as one value in the first case and as a column without entries in
      // the second.
      const bool storedAsArray = JsonUtil::isVariantTypeStoredAsArray(property->getTypeId());
      const bool perObject =
          member->IsArray() && (!storedAsArray || (member->Size() > 0u && (*member)[0].IsArray()));
      if (perObject)
      {
        const size_t count = std::min<size_t>(member->Size(), refs.size());
        for (size_t i = 0u; i < count; ++i)
          setProperty(*property, refs[i], (*member)[static_cast<rapidjson::SizeType>(i)]);
      }
      else if (refs.size() == 1u)
      {
        // A single value is applied only when there is one object. With several Refs it is skipped
        // rather than copied to each of them.
        setProperty(*property, refs[0], *member);
      }
    }
  }

  // One object from its object form; the invalid Ref without a type member or with a full pool.
  static Ref createRefFromDescription(const rapidjson::Value& p_Value, uint32_t p_Flags)
  {
    const rapidjson::Value* type = DescriptionUtil::findMember(p_Value, T::kTypeName);
    if (type == nullptr || !type->IsObject())
      return Ref::Invalid;
    const rapidjson::Value* nameValue = DescriptionUtil::findMember(*type, "Name");
    // A missing name, or one that is not a string, falls back to the type name, so "Name" is
    // optional in the object form.
    const Name32 name = nameValue != nullptr && nameValue->IsString() ? DescriptionUtil::readName(*nameValue)
                                                                      : Name32(T::kTypeName);
    const Ref ref = T::create(name);
    if (!ref.valid())
      return Ref::Invalid;
    // With the bit set, as in kObjectReader, a stored id is ignored. An object made from a copy of
    // another object's description then does not take over that object's id.
    if ((p_Flags & DescriptionFlags::kKeepGeneratedUniqueIds) == 0u)
    {
      const rapidjson::Value* id = DescriptionUtil::findMember(*type, "UniqueId");
      if (id != nullptr && id->IsUint64())
        Pool::setUniqueId(ref, id->GetUint64());
    }
    // Here the JSON members lead, so values are set in the order in which they stand in the
    // description. "Name" and "Ref" also go through the property lookup and have no effect unless
    // T has a property so called.
    for (auto member = type->MemberBegin(); member != type->MemberEnd(); ++member)
    {
      if (!member->name.IsString() || std::strcmp(member->name.GetString(), "UniqueId") == 0)
        continue;
      Property* property = PropertyContainer<T>::findProperty(Name32(member->name.GetString()));
      if (property != nullptr)
        setProperty(*property, ref, member->value);
    }
    return ref;
  }

  // Writes the object form. p_Flags choose name, Ref, id and member lists, while the property loop
  // runs whatever the flags are. For a Ref that is not alive the function reports and returns
  // after the type member has been ensured, so the caller still finds that member, possibly empty.
  static void writeObjectDescription(Ref p_Ref, rapidjson::Value& p_Value, Allocator& p_Allocator, Ref p_Baseline,
                                     uint32_t p_Flags)
  {
    rapidjson::Value& type = DescriptionUtil::ensureObjectMember(p_Value, T::kTypeName, p_Allocator);
    if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "object not alive."))
      return;
    if (p_Flags & DescriptionFlags::kName)
    {
      const String text = DescriptionUtil::nameText(p_Ref.name());
      type.AddMember("Name", rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), p_Allocator),
                     p_Allocator);
    }
    if (p_Flags & DescriptionFlags::kRef)
      type.AddMember("Ref", rapidjson::Value(static_cast<uint64_t>(p_Ref.getValue())), p_Allocator);
    if (p_Flags & DescriptionFlags::kUniqueId)
      type.AddMember("UniqueId", rapidjson::Value(static_cast<uint64_t>(Pool::getUniqueId(p_Ref))), p_Allocator);
    for (const auto& [name, property] : PropertyContainer<T>::getProperties())
    {
      const String key = name.getString();
      // Besides existing keys, the property metadata can hold a property back. This filter applies
      // to the object form; the column writer above does not ask it.
      if (type.HasMember(key.c_str()) || !DescriptionUtil::mayWriteProperty(T::kTypeName, name))
        continue;
      Variant variant;
      property->get(p_Ref.toVoidPtr(), variant);
      // With a live baseline only differences are written: if both objects hold 1.0 for a
      // property, the key is left out. An invalid or dead baseline means no comparison, so the
      // values are written in full.
      if (p_Baseline.valid() && Pool::isAlive(p_Baseline))
      {
        Variant baseline;
        property->get(p_Baseline.toVoidPtr(), baseline);
        if (baseline.isEqual(variant))
          continue;
      }
      rapidjson::Value value;
      JsonUtil::toJsonValue(p_Allocator, variant, value);
      DescriptionUtil::addMember(type, key.c_str(), value, p_Allocator);
    }
    if constexpr (T::kHasMemberLists)
    {
      if (p_Flags & DescriptionFlags::kMembers)
        T::writeMemberObjects(p_Ref, type, p_Allocator, p_Flags);
    }
  }

  // Merges into what the document already contains, so hand-written entries for a property
  // survive. "Type" is overwritten, "Editor" is only filled in when absent, and "EnumeratedNames"
  // is rebuilt from the property.
  static void writeEditorDescription(rapidjson::Value& p_Value, Allocator& p_Allocator)
  {
    rapidjson::Value& type = DescriptionUtil::ensureObjectMember(p_Value, T::kTypeName, p_Allocator);
    rapidjson::Value& properties = DescriptionUtil::ensureObjectMember(type, "Properties", p_Allocator);
    // The name is described separately because it lives in the pool's name column and need not be
    // among the properties.
    if (!properties.HasMember("Name"))
    {
      rapidjson::Value name(rapidjson::kObjectType);
      name.AddMember("Type", "Name32", p_Allocator);
      properties.AddMember("Name", name, p_Allocator);
    }
    for (const auto& [name, property] : PropertyContainer<T>::getProperties())
    {
      const String key = name.getString();
      rapidjson::Value& entry = DescriptionUtil::ensureObjectMember(properties, key.c_str(), p_Allocator);
      const char* typeText = PropertyUtil::variantTypeToString(property->getTypeId());
      if (entry.HasMember("Type"))
        entry["Type"].SetString(typeText, p_Allocator);
      else
        entry.AddMember("Type", rapidjson::Value(typeText, p_Allocator), p_Allocator);
      NameStringVector names;
      property->getEnumeratedNames(names);
      if (names.empty())
        continue;
      if (!entry.HasMember("Editor"))
        entry.AddMember("Editor", "ComboBox", p_Allocator);
      // One branch covers an absent member and one of the wrong type, since RemoveMember simply
      // returns false when there is nothing to remove.
      if (!entry.HasMember("EnumeratedNames") || !entry["EnumeratedNames"].IsArray())
      {
        entry.RemoveMember("EnumeratedNames");
        entry.AddMember("EnumeratedNames", rapidjson::Value(rapidjson::kArrayType), p_Allocator);
      }
      rapidjson::Value& list = entry["EnumeratedNames"];
      // Emptied first, so describing the same document again replaces the names instead of
      // appending them twice.
      list.Clear();
      for (const String& text : names)
        list.PushBack(rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), p_Allocator),
                      p_Allocator);
    }
  }

  // Appends "Properties" (or "Functions") with the names of the container's entries.
  static void writeNames(rapidjson::Value& p_Value, Allocator& p_Allocator, const char* p_Member, bool p_Properties)
  {
    // p_Member is only the key and p_Properties picks the container, so the caller has to pass a
    // matching pair. The names are added as a new member without testing for one of that key.
    rapidjson::Value& type = DescriptionUtil::ensureObjectMember(p_Value, T::kTypeName, p_Allocator);
    rapidjson::Value names(rapidjson::kArrayType);
    auto append = [&](Name32 p_Name)
    {
      const String text = p_Name.getString();
      names.PushBack(rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), p_Allocator),
                     p_Allocator);
    };
    if (p_Properties)
      for (const auto& entry : PropertyContainer<T>::getProperties())
        append(entry.first);
    else
      for (const auto& entry : FunctionContainer<T>::getFunctions())
        append(entry.first);
    type.AddMember(rapidjson::Value(p_Member, p_Allocator), names, p_Allocator);
  }

  // The manager file: data root + "mgr" + separator + type name + "Manager.json"; the backup
  // under data root + separator + "internal" + separator + "backup" with a new id in its name.
  static String managerFilePath()
  {
    const String& root = Globals::getGlobalStringID(Globals::kGlobalStringDataRoot);
    const String& separator = Globals::getGlobalStringID(Globals::kGlobalStringSeparator);
    return root + "mgr" + separator + T::kTypeName + "Manager.json";
  }
  static String backupFilePath()
  {
    // The fresh id in the name gives each backup its own file, so saving a backup does not
    // overwrite an earlier one.
    const String& root = Globals::getGlobalStringID(Globals::kGlobalStringDataRoot);
    const String& separator = Globals::getGlobalStringID(Globals::kGlobalStringSeparator);
    return root + separator + "internal" + separator + "backup" + separator + T::kTypeName + "Manager." +
           StringUtil::numericToHexString64(Globals::generateUniqueId()) + ".json";
  }

  // The two flag words are independent. Bit 0 of p_Flags sends the output to the backup path
  // instead of the manager file, and p_DescriptionFlags choose the columns.
  static bool saveManagerFile(uint32_t p_Flags, uint32_t p_DescriptionFlags)
  {
    rapidjson::Document document(rapidjson::kObjectType);
    RefVector refs;
    // Objects are written in the order of the packed live list. Destroying an object moves the
    // last one into its place, so the order in the file can change although the remaining objects
    // have not.
    Pool::getActiveObjectRefs(refs);
    serializeObjectsToJson(refs, document, document.GetAllocator(), p_DescriptionFlags);
    const String path = (p_Flags & 1u) != 0u ? backupFilePath() : managerFilePath();
    std::error_code error;
    // With the error_code overload a failing folder creation does not throw. The code is not
    // examined; the result returned is that of writeToFile().
    std::filesystem::create_directories(std::filesystem::path(path.c_str()).parent_path(), error);
    return JsonUtil::writeToFile(document, path.c_str(), 1u, 0u);
  }

  // Reads and checks the manager file before it touches the pool: a file that is missing,
  // does not parse, lacks the "Name" array or holds more objects than the pool can take is
  // refused (engine log, level 3) and leaves the pool as it was: a reload from a folder whose
  // file has gone must not drop the definitions the effects on screen still use. Otherwise
  // the pool is replaced by the file's objects; true when at least one was created.
  static bool loadManagerFile()
  {
    const String path = managerFilePath();
    rapidjson::Document document;
    std::string reason;
    if (!JsonUtil::loadFromFile(document, path.c_str(), &reason))
    {
      // HasParseError() separates a file whose text is malformed from one that could not be loaded
      // for another reason, so the log line states which it was.
      const std::string why = document.HasParseError() ? "it does not parse: " + reason : reason;
      refuse(path, why.c_str());
      return false;
    }
    const rapidjson::Value* type = DescriptionUtil::findMember(document, T::kTypeName);
    // "Name" is the one required column, because its length sets how many objects are created.
    const rapidjson::Value* names = type != nullptr ? DescriptionUtil::findMember(*type, "Name") : nullptr;
    if (names == nullptr || !names->IsArray())
    {
      refuse(path, "its 'Name' array is missing");
      return false;
    }
    // As many objects as the capacity are accepted, since the pool is emptied before the new ones
    // are made.
    if (names->Size() > Pool::ms_Data.m_Capacity)
    {
      refuse(path, "it holds more objects than the pool's capacity");
      return false;
    }
    // Only now is the pool emptied, by kDestroyAll. The flag for keeping generated ids is not
    // given, so ids stored in the file are restored. A file with an empty "Name" array passes the
    // checks, empties the pool and yields false.
    return !PropertyContainer<T>::createRefsFromDescription(document, DescriptionFlags::kDestroyAll).empty();
  }

private:
  // Returns p_Ref with the new name. Callers must go on with this value, since after the rename
  // p_Ref no longer matches the pool's name column.
  static Ref rename(Ref p_Ref, Name32 p_Name)
  {
    T::setObjectName(p_Ref, p_Name);
    Ref renamed = p_Ref;
    renamed.setName(p_Name);
    return renamed;
  }

  // The variant is given the property's type before the conversion, so the JSON value is read as
  // that type. If the conversion fails the setter is not called and the property keeps its value.
  static void setProperty(const Property& p_Property, Ref p_Ref, const rapidjson::Value& p_Value)
  {
    Variant variant;
    variant._setTypeId(p_Property.getTypeId());
    if (JsonUtil::fromJsonValue(p_Value, variant))
      p_Property.set(p_Ref.toVoidPtr(), variant);
  }

  // The message adds the final full stop, so reasons are passed without one.
  static void refuse(const String& p_Path, const char* p_Reason)
  {
    Globals::logStream().log(Assert::qualifiedFunctionName(__PRETTY_FUNCTION__).c_str(), __LINE__, 3u,
                             String("Manager file '") + p_Path + "' refused: " + p_Reason + ".");
  }
};

// Reads the column form in steps: optional clearing, finding or creating objects, ids, then names
// and properties. Element i of the result belongs to entry i of the arrays. The result is shorter
// than the "Name" array when the pool runs full, and empty when there is nothing usable.
template <typename T>
RefVector PropertyContainer<T>::createRefsFromDescription(const rapidjson::Value& p_Value, uint32_t p_Flags)
{
  using Pool = ObjectManagerBase<typename T::Data>;
  // This comes before any look at the description, so with the flag set even a description without
  // the type's member leaves an empty pool. A caller that wants to keep its objects in that case
  // checks first, as loadManagerFile() does.
  if (p_Flags & DescriptionFlags::kDestroyAll)
    Pool::destroyAllObjects();
  RefVector refs;
  const rapidjson::Value* type = DescriptionUtil::findMember(p_Value, T::kTypeName);
  if (type == nullptr || !type->IsObject())
    return refs;
  const rapidjson::Value* names = DescriptionUtil::findMember(*type, "Name");
  if (!TESSEL_FATAL_ASSERT(names != nullptr && names->IsArray(), "'Name' array not found."))
    return refs;
  const rapidjson::Value* refValues = DescriptionUtil::findMember(*type, "Ref");
  const bool reuse = (p_Flags & DescriptionFlags::kReuseByRef) != 0u && refValues != nullptr && refValues->IsArray();
  // When reusing, an entry needs both a Ref and a name. Three Refs with five names give three
  // objects, whereas without reuse all five names count.
  const rapidjson::SizeType count = reuse ? std::min(refValues->Size(), names->Size()) : names->Size();
  for (rapidjson::SizeType i = 0u; i < count; ++i)
  {
    const Name32 name = DescriptionUtil::readName((*names)[i]);
    Ref ref = Ref::Invalid;
    if (reuse)
    {
      const rapidjson::Value& value = (*refValues)[i];
      if (value.IsUint64())
      {
        // The upper 32 bits are the name and the lower 32 hold slot index and type. For
        // 0x0000000500000007 the name value is 5 and the lower half is 7.
        const uint64_t bits = value.GetUint64();
        const Ref stored(static_cast<uint32_t>(bits) & Ref::kIndexMask, Name32(static_cast<uint32_t>(bits >> 32u)),
                         static_cast<uint32_t>(bits) >> Ref::kTypeShift);
        // isAlive() also compares the name, so a slot that meanwhile holds an object of another
        // name is not mistaken for the stored one.
        if (Pool::isAlive(stored))
          ref = stored;
      }
      if (!ref.valid())
        ref = Pool::findObjectByName(name, false);
    }
    if (!ref.valid())
      ref = T::create(name);
    // Ends the loop instead of skipping the entry. Leaving a gap would shift later objects against
    // the arrays, and ids and property values would go to the wrong ones.
    if (!ref.valid())
      break;
    refs.push_back(ref);
  }
  const rapidjson::Value* ids = DescriptionUtil::findMember(*type, "UniqueId");
  // The ids are set while the Refs still carry their present names. After the update below a
  // renamed object would fail the alive test in setUniqueId().
  if ((p_Flags & DescriptionFlags::kKeepGeneratedUniqueIds) == 0u && ids != nullptr && ids->IsArray())
  {
    const size_t idCount = std::min<size_t>(ids->Size(), refs.size());
    for (size_t i = 0u; i < idCount; ++i)
      if ((*ids)[static_cast<rapidjson::SizeType>(i)].IsUint64())
        Pool::setUniqueId(refs[i], (*ids)[static_cast<rapidjson::SizeType>(i)].GetUint64());
  }
  ObjectDescriptions<T>::updateRefsFromDescription(refs, p_Value);
  // The renames of the update give the objects new Refs: hand out the current ones.
  for (Ref& ref : refs)
  {
    // The slot index survives a rename, so the current name can be read from the column through
    // the old Ref.
    const Name32 name = Pool::ms_Data.m_Names.get(ref.index());
    ref.setName(name);
  }
  return refs;
}

// The manager interface of T: every operation forwards to T's pool, containers and
// descriptions.
template <typename T>
class GenericManagerInterface : public ManagerInterface
{
public:
  using Pool = ObjectManagerBase<typename T::Data>;
  using Descriptions = ObjectDescriptions<T>;

  Ref createObject(Name32 p_Name) override { return T::create(p_Name); }
  void destroyObject(Ref p_Ref) override { T::destroy(p_Ref); }
  bool isObjectAlive(Ref p_Ref) override { return Pool::isAlive(p_Ref); }
  void destroyAllObjects() override { Pool::destroyAllObjects(); }
  bool save(uint32_t p_Flags, void*) override { return T::save(p_Flags); }
  bool load(void*, void*) override { return T::load(); }
  Ref findObjectByName(Name32 p_Name) override { return Pool::findObjectByName(p_Name, false); }
  Ref findObjectByRef(Ref p_Ref) override
  {
    // The pool's lookup writes its findings back into the Ref it is given. The copy keeps that
    // from the caller, who gets the result through the return value only.
    Ref copy = p_Ref;
    return Pool::findObjectByRef(copy, false);
  }
  void setObjectName(Ref p_Ref, Name32 p_Name) override { T::setObjectName(p_Ref, p_Name); }
  void setUniqueId(Ref p_Ref, uint64_t p_Id) override { Pool::setUniqueId(p_Ref, p_Id); }
  uint64_t getUniqueId(Ref p_Ref) override { return Pool::getUniqueId(p_Ref); }
  const std::unordered_map<Name32, Property*>* getPropertyContainer() override
  {
    return PropertyContainer<T>::getPropertyContainer();
  }
  const std::unordered_map<Name32, Function*>* getFunctionContainer() override
  {
    return FunctionContainer<T>::getFunctionContainer();
  }
  Property* findProperty(Name32 p_Name) override { return PropertyContainer<T>::findProperty(p_Name); }
  Function* findFunction(Name32 p_Name) override { return FunctionContainer<T>::findFunction(p_Name); }
  void serializeObjectsToJson(const RefVector& p_Refs, rapidjson::Document& p_Document, uint32_t p_Flags) override
  {
    // Using the document's own allocator ties the copied strings to the document's lifetime.
    Descriptions::serializeObjectsToJson(p_Refs, p_Document, p_Document.GetAllocator(), p_Flags);
  }
  void serializeAllObjectsToJson(rapidjson::Document& p_Document, uint32_t p_Flags) override
  {
    RefVector refs;
    Pool::getActiveObjectRefs(refs);
    Descriptions::serializeObjectsToJson(refs, p_Document, p_Document.GetAllocator(), p_Flags);
  }
  RefVector createRefsFromDescription(const rapidjson::Document& p_Document, uint32_t p_Flags) override
  {
    return PropertyContainer<T>::createRefsFromDescription(p_Document, p_Flags);
  }
  Ref createRefFromDescription(const rapidjson::Value& p_Value) override
  {
    return Descriptions::createRefFromDescription(p_Value, DescriptionFlags::kObjectReader);
  }
  void updateRefsFromDescription(const RefVector& p_Refs, const rapidjson::Value& p_Value) override
  {
    Descriptions::updateRefsFromDescription(p_Refs, p_Value);
  }
  void writeEditorDescription(rapidjson::Document& p_Document) override
  {
    Descriptions::writeEditorDescription(p_Document, p_Document.GetAllocator());
  }
  IndexedName getTypeName() override { return Pool::ms_TypeName; }
  uint32_t getLastChangeFrameIndex() override { return Pool::ms_LastChangeFrameIndex; }
  uint32_t getActiveObjectCount() override { return Pool::ms_ActiveObjectCount; }
  // Points into the pool's own list. Only the first getActiveObjectCount() entries are live, and
  // creating or destroying objects changes them, so use getActiveObjectRefs() for a list that has
  // to stay put.
  const Ref* getActiveObjects() override { return Pool::ms_ActiveObjects; }
  uint32_t getCapacity() override { return Pool::ms_Data.m_Capacity; }
  uint32_t getRecordSize() override { return Pool::ms_Data.m_RecordSize; }
  // Counts the record block alone, not the list of live Refs or the free queue. A capacity of 1024
  // with records of 64 bytes gives 65536.
  uint32_t getMemorySize() override { return Pool::ms_Data.m_Capacity * Pool::ms_Data.m_RecordSize; }
  void getActiveObjectRefs(RefVector& p_Refs) override { Pool::getActiveObjectRefs(p_Refs); }
  // The Ref is not used, because the names belong to the type and not to one object.
  void writeFunctionNamesToJson(Ref, rapidjson::Document& p_Document) override
  {
    Descriptions::writeNames(p_Document, p_Document.GetAllocator(), "Functions", false);
  }
  void writePropertyNamesToJson(Ref, rapidjson::Document& p_Document) override
  {
    Descriptions::writeNames(p_Document, p_Document.GetAllocator(), "Properties", true);
  }
  void writeObjectDescription(Ref p_Ref, rapidjson::Value& p_Value, JsonAllocator& p_Allocator,
                              uint32_t p_Flags) override
  {
    // The invalid baseline turns the comparison off, so values are written whether or not they
    // equal those of another object.
    Descriptions::writeObjectDescription(p_Ref, p_Value, p_Allocator, Ref::Invalid, p_Flags);
  }
  void writeObjectDescriptions(const RefVector& p_Refs, DocumentVector& p_Documents, uint32_t p_Flags) override
  {
    for (const Ref& ref : p_Refs)
    {
      // Each object gets a document with its own allocator, so the caller can keep or drop them
      // one by one. Documents are appended and earlier entries of p_Documents stay.
      auto document = std::make_unique<rapidjson::Document>(rapidjson::kObjectType);
      // Effects' documents hold the effect's own keys only.
      Descriptions::writeObjectDescription(ref, *document, document->GetAllocator(), Ref::Invalid,
                                           p_Flags & ~DescriptionFlags::kMembers);
      p_Documents.push_back(std::move(document));
    }
  }
  void writeAllObjectDescriptions(DocumentVector& p_Documents, uint32_t p_Flags) override
  {
    RefVector refs;
    Pool::getActiveObjectRefs(refs);
    writeObjectDescriptions(refs, p_Documents, p_Flags);
  }
  bool serialize(BinaryArchive& p_Archive) override
  {
    // Types with member lists are turned away before the archive is touched, so nothing is read or
    // written for them.
    if (!isBinarySerializable())
      return false;
    return Pool::serialize(p_Archive);
  }
  bool isBinarySerializable() override { return !T::kHasMemberLists; }
  String getBinaryFileName() override { return String(T::kTypeName) + ".bin"; }
};
} // namespace Tessel::Foundation
