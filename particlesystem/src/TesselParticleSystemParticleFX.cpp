/*
 * Keeps particle effects as pool objects with three member lists each (emitters, force fields,
 * vector fields) and moves them between the pools and one ".effect.json" file per effect. The link
 * is held on both sides: the effect lists its members and each member stores its effect, so adding
 * a member or renaming an effect updates both. Bit 1 of the change flags, on the effect or on one
 * of its members, makes a save of changed effects write the file; a load or a successful write
 * clears it. Names given up by destroying or renaming are remembered until a save has dealt with
 * their files.
 */
#include "TesselParticleSystemParticleFX.h"
#include "TesselParticleSystemOverLifetime.h"

#include "TesselFoundationGlobals.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselParticleSystemDefinitionCommon.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemForceField.h"
#include "TesselParticleSystemInternal.h"
#include "TesselParticleSystemVectorField.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace Tessel::ParticleSystem
{
namespace
{
namespace TF = Tessel::Foundation;

ParticleFXData& effectData()
{
  return ParticleFX::Pool::ms_Data;
}

TF::GenericManagerInterface<ParticleFX> s_ParticleFXManagerInterface;
// Names of effects destroyed or renamed away in this session: their files are the only ones
// a save removes. Deleting every ".json" under the effects directory that no live effect names
// would also take files the editor never loaded (a half-finished effect, notes, a subfolder's
// own data) on the first save of a session.
std::set<uint32_t> s_RemovedEffectNames;

// A bounds test only, not an alive test. m_Emitters stands for all three lists, which resize and
// release keep at one length; after a release it is empty and no Ref passes.
bool effectSlotUsable(Ref p_Ref)
{
  return p_Ref.index() < effectData().m_Capacity && p_Ref.index() < effectData().m_Emitters.size();
}

RefList& memberList(std::vector<RefList>& p_Lists, Ref p_Ref)
{
  return p_Lists[p_Ref.index()];
}

void markEffect(Ref p_Ref)
{
  // Sets all eight bits. Saving looks at bit 1 alone, and clearChangedBit takes only that one away
  // again: 0xFF becomes 0xFD.
  effectData().m_ChangeFlags.set(p_Ref.index(), 0xFFu);
}

// Tells whether the member was found, so that callers mark an effect only when its list really
// changed.
bool eraseFirst(RefList& p_List, Ref p_Member)
{
  auto found = std::find(p_List.begin(), p_List.end(), p_Member);
  if (found == p_List.end())
    return false;
  p_List.erase(found);
  return true;
}

// Moves a member into an effect: it leaves the list of its previous effect, gets the new back
// reference and goes to the end of the new list. Both effects are marked, since the files of both
// are now out of date.
template <typename Member>
void addMember(std::vector<RefList> ParticleFXData::*p_Lists, Ref p_Effect, Ref p_Member)
{
  // Read before setParticleFX overwrites it; afterwards the old list could no longer be found.
  const Ref previous = Member::getParticleFX(p_Member);
  if (!Member::Pool::isAlive(p_Member) || !effectSlotUsable(p_Effect))
    return;
  std::vector<RefList>& lists = effectData().*p_Lists;
  // Also covers a member added again to the effect it is already in: it is taken out first and
  // moves to the end instead of being listed twice.
  if (previous.valid() && effectSlotUsable(previous) && eraseFirst(memberList(lists, previous), p_Member))
    markEffect(previous);
  Member::setParticleFX(p_Member, p_Effect);
  memberList(lists, p_Effect).push_back(p_Member);
  markEffect(p_Effect);
}

// Changes the effect's list only; the member's own effect reference stays as it is.
void removeMember(std::vector<RefList> ParticleFXData::*p_Lists, Ref p_Effect, Ref p_Member)
{
  if (!effectSlotUsable(p_Effect))
    return;
  if (eraseFirst(memberList(effectData().*p_Lists, p_Effect), p_Member))
    markEffect(p_Effect);
}

// Swaps the Ref in place, so the order of the members, and with it their order in the written
// file, is kept. An old Ref that is not listed changes nothing.
void replaceMember(std::vector<RefList> ParticleFXData::*p_Lists, Ref p_Effect, Ref p_Old, Ref p_New)
{
  if (!effectSlotUsable(p_Effect))
    return;
  RefList& list = memberList(effectData().*p_Lists, p_Effect);
  auto found = std::find(list.begin(), list.end(), p_Old);
  if (found != list.end())
    *found = p_New;
}

// p_Alive is the caller's alive check. A dead Ref gets the shared empty list, so its index is
// never used; a live one gets the effect's own list, not a copy, which later adds and removes
// alter.
const RefList& listOf(std::vector<RefList> ParticleFXData::*p_Lists, Ref p_Ref, bool p_Alive)
{
  static const RefList s_Empty;
  if (!p_Alive)
    return s_Empty;
  return memberList(effectData().*p_Lists, p_Ref);
}

// Replaces the list and nothing else: the members' effect references and the change flags are not
// touched, unlike with addMember.
void setList(std::vector<RefList> ParticleFXData::*p_Lists, Ref p_Ref, const RefList& p_Refs)
{
  RefList& list = memberList(effectData().*p_Lists, p_Ref);
  // The caller may hand back the very list a getter returned.
  if (&list != &p_Refs)
    list = p_Refs;
}

void clearChangedBit(TF::DataColumn<uint8_t>& p_Flags, Ref p_Ref)
{
  p_Flags.set(p_Ref.index(), static_cast<uint8_t>(p_Flags.get(p_Ref.index()) & ~2u));
}

// Clears bit 1 of the effect's and its members' change flags: the file and the pools agree.
void clearEffectChangedBits(Ref p_Ref)
{
  clearChangedBit(effectData().m_ChangeFlags, p_Ref);
  // A listed member that is no longer alive is passed over here and below, because the flags in
  // its slot are no longer its own.
  for (const Ref& member : effectData().m_Emitters[p_Ref.index()])
    if (Emitter::Pool::isAlive(member))
      clearChangedBit(Emitter::Pool::ms_Data.m_ChangeFlags, member);
  for (const Ref& member : effectData().m_ForceFields[p_Ref.index()])
    if (ForceField::Pool::isAlive(member))
      clearChangedBit(ForceField::Pool::ms_Data.m_ChangeFlags, member);
  for (const Ref& member : effectData().m_VectorFields[p_Ref.index()])
    if (VectorField::Pool::isAlive(member))
      clearChangedBit(VectorField::Pool::ms_Data.m_ChangeFlags, member);
}

template <typename Member>
bool anyMemberChanged(const RefList& p_Members)
{
  for (const Ref& member : p_Members)
    if (Member::Pool::isAlive(member) && (Member::Pool::ms_Data.m_ChangeFlags.get(member.index()) & 2u) != 0u)
      return true;
  return false;
}

// An effect's file holds its members' full descriptions, so an edit to a single emitter makes the
// whole effect count as changed even when its own flags are clear.
bool isEffectChanged(Ref p_Ref)
{
  const uint32_t index = p_Ref.index();
  return (effectData().m_ChangeFlags.get(index) & 2u) != 0u ||
         anyMemberChanged<Emitter>(effectData().m_Emitters[index]) ||
         anyMemberChanged<ForceField>(effectData().m_ForceFields[index]) ||
         anyMemberChanged<VectorField>(effectData().m_VectorFields[index]);
}

void logEffects(const char* p_Function, uint8_t p_Level, const TF::String& p_Text)
{
  TF::Globals::logStream().log(p_Function, __LINE__, p_Level, p_Text);
}

// Room in the member's pool for an effect's members, counting those the effect gives back when it
// is loaded again; an emitter also needs an over-lifetime slot of its own.
template <typename Member> uint32_t memberRoom(size_t p_GivenBack)
{
  // With a capacity of 256, 250 active members and 10 given back, there is room for 16.
  return Member::Pool::ms_Data.m_Capacity - Member::Pool::ms_ActiveObjectCount + uint32_t(p_GivenBack);
}
template <> uint32_t memberRoom<Emitter>(size_t p_GivenBack)
{
  const uint32_t slots = Emitter::Pool::ms_Data.m_Capacity - Emitter::Pool::ms_ActiveObjectCount;
  // The members given back are added after the minimum because each counts as freeing both a pool
  // slot and an over-lifetime slot. With 20 free pool slots, 5 free offsets and 3 given back,
  // there is room for 8.
  return std::min(slots, uint32_t(ms_FreeOverLifetimeBufferOffsets.size())) + uint32_t(p_GivenBack);
}

uint32_t listedMembers(const rapidjson::Value& p_Effect, const char* p_Key)
{
  const auto members = p_Effect.FindMember(p_Key);
  if (members == p_Effect.MemberEnd() || !members->value.IsArray())
    return 0u;
  uint32_t count = 0u;
  // Counts objects only, the same elements loadMemberArray tries to create; other elements take no
  // slot.
  for (const rapidjson::Value& element : members->value.GetArray())
    count += element.IsObject() ? 1u : 0u;
  return count;
}

// Whether every member the effect's file lists fits in its pool (p_Existing: the loaded effect
// of that name, whose members go first); p_Reason says which kind does not. An effect is loaded
// whole or not at all, so that one crowded file does not leave the effects after it without
// their members.
bool membersFit(const rapidjson::Value& p_Document, Ref p_Existing, TF::String& p_Reason)
{
  // A document without the effect object lists no members, and loadMembersFromJson loads nothing
  // from it either, so it fits.
  const rapidjson::Value* effect = TF::DescriptionUtil::findMember(p_Document, ParticleFX::kTypeName);
  if (effect == nullptr || !effect->IsObject())
    return true;
  // The getters assert that the effect is alive, so they are asked only when one of that name was
  // found.
  const bool reloaded = p_Existing.valid();
  struct Kind
  {
    const char* key;
    uint32_t room;
  };
  const Kind kinds[] = {
      {"Emitters", memberRoom<Emitter>(reloaded ? ParticleFX::getEmitters(p_Existing).size() : 0u)},
      {"ForceFields", memberRoom<ForceField>(reloaded ? ParticleFX::getForceFields(p_Existing).size() : 0u)},
      {"VectorFields", memberRoom<VectorField>(reloaded ? ParticleFX::getVectorFields(p_Existing).size() : 0u)},
  };
  for (const Kind& kind : kinds)
  {
    const uint32_t listed = listedMembers(*effect, kind.key);
    // A list that fills the pool exactly still fits: 12 listed with room for 12 is accepted, 13 is
    // refused.
    if (listed > kind.room)
    {
      p_Reason = TF::String("it lists ") + std::to_string(listed).c_str() + " " + kind.key +
                 ", and the particle system has room for " + std::to_string(kind.room).c_str();
      return false;
    }
  }
  return true;
}

// Creates one member per object in the array and links it through p_Add. p_ReadExtra then gets the
// original element, for data read apart from the member's description, such as an emitter's
// over-lifetime curves.
template <typename Member>
void loadMemberArray(Ref p_Effect, const rapidjson::Value& p_Effects, const char* p_Key, void (*p_Add)(Ref, Ref),
                     void (*p_ReadExtra)(Ref, const rapidjson::Value&) = nullptr)
{
  auto members = p_Effects.FindMember(p_Key);
  if (members == p_Effects.MemberEnd() || !members->value.IsArray())
    return;
  for (const rapidjson::Value& element : members->value.GetArray())
  {
    if (!element.IsObject())
      continue;
    rapidjson::Document wrapper(rapidjson::kObjectType);
    // The element is const and AddMember moves its value in, so a deep copy is wrapped under the
    // member's type name for createRefFromDescription.
    rapidjson::Value copy(element, wrapper.GetAllocator());
    wrapper.AddMember(rapidjson::StringRef(Member::kTypeName), copy, wrapper.GetAllocator());
    const Ref member = Member::getManagerInterface().createRefFromDescription(wrapper);
    // A member that could not be created is skipped, and the elements after it are still loaded.
    if (!member.valid())
      continue;
    p_Add(p_Effect, member);
    if (p_ReadExtra != nullptr)
      p_ReadExtra(member, element);
  }
}

template <typename Member>
void writeMembers(const RefList& p_Members, const char* p_Key, rapidjson::Value& p_Type,
                  rapidjson::Document::AllocatorType& p_Allocator, uint32_t p_Flags)
{
  rapidjson::Value array(rapidjson::kArrayType);
  for (const Ref& member : p_Members)
  {
    if (!Member::Pool::isAlive(member))
      continue;
    rapidjson::Document temporary(rapidjson::kObjectType);
    // The kMembers flag is meant for the effect being written and is taken out for the
    // descriptions of its members.
    TF::ObjectDescriptions<Member>::writeObjectDescription(member, temporary, temporary.GetAllocator(), Ref::Invalid,
                                                           p_Flags & ~TF::DescriptionFlags::kMembers);
    // Deep copy into the target's allocator: the temporary document and its memory are gone at the
    // end of this pass.
    rapidjson::Value inner(temporary[Member::kTypeName], p_Allocator);
    array.PushBack(inner, p_Allocator);
  }
  // StringRef does not copy the text, so p_Key must outlive the document; the callers pass string
  // literals.
  p_Type.AddMember(rapidjson::StringRef(p_Key), array, p_Allocator);
}

// Writes one array per effect, in the order of p_Refs, with each member as a one-entry object from
// its name to its Ref value.
void writeMemberColumn(const TF::RefVector& p_Refs, std::vector<RefList> ParticleFXData::*p_Lists, const char* p_Key,
                       rapidjson::Value& p_Type, rapidjson::Document::AllocatorType& p_Allocator)
{
  rapidjson::Value column(rapidjson::kArrayType);
  for (const Ref& effect : p_Refs)
  {
    rapidjson::Value entry(rapidjson::kArrayType);
    // An unusable Ref still gets an empty array, so entry i of the column keeps belonging to
    // p_Refs[i].
    if (effectSlotUsable(effect))
    {
      for (const Ref& member : memberList(effectData().*p_Lists, effect))
      {
        const TF::String name = TF::DescriptionUtil::nameText(member.name());
        rapidjson::Value object(rapidjson::kObjectType);
        // The name is copied into the allocator because the local string ends with this pass.
        object.AddMember(rapidjson::Value(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), p_Allocator),
                         rapidjson::Value(static_cast<uint64_t>(member.getValue())), p_Allocator);
        entry.PushBack(object, p_Allocator);
      }
    }
    column.PushBack(entry, p_Allocator);
  }
  p_Type.AddMember(rapidjson::StringRef(p_Key), column, p_Allocator);
}

// Destroys every member of the effect (an effect loaded again takes its file's members).
void destroyMembers(Ref p_Effect)
{
  // The loops run over copies, so they stay valid even if destroying a member takes it out of the
  // effect's list.
  const RefList emitters = effectData().m_Emitters[p_Effect.index()];
  for (const Ref& member : emitters)
    if (Emitter::Pool::isAlive(member))
      Emitter::destroy(member);
  const RefList forceFields = effectData().m_ForceFields[p_Effect.index()];
  for (const Ref& member : forceFields)
    if (ForceField::Pool::isAlive(member))
      ForceField::destroy(member);
  const RefList vectorFields = effectData().m_VectorFields[p_Effect.index()];
  for (const Ref& member : vectorFields)
    if (VectorField::Pool::isAlive(member))
      VectorField::destroy(member);
  // Drops what is still listed, including Refs of members that were already dead and were skipped
  // above.
  effectData().m_Emitters[p_Effect.index()].clear();
  effectData().m_ForceFields[p_Effect.index()].clear();
  effectData().m_VectorFields[p_Effect.index()].clear();
}
} // namespace

void ParticleFXData::resize(uint32_t p_Capacity)
{
  // The widths are bytes per effect. The three entries without a column only reserve space in the
  // block; the lists themselves are kept in the vectors below.
  layoutBlock(p_Capacity, {{&m_Names, 4u},
                           {&m_UniqueIds, 8u},
                           {&m_ActiveIndices, 2u},
                           {&m_ChangeFlags, 1u},
                           {nullptr, kMemberListWidth},
                           {nullptr, kMemberListWidth},
                           {nullptr, kMemberListWidth}});
  // assign replaces the old contents, so after a resize all member lists are empty.
  m_Emitters.assign(p_Capacity, RefList());
  m_ForceFields.assign(p_Capacity, RefList());
  m_VectorFields.assign(p_Capacity, RefList());
}

void ParticleFXData::release()
{
  releaseBlock();
  m_Emitters.clear();
  m_ForceFields.clear();
  m_VectorFields.clear();
}

void ParticleFX::initManager(uint32_t p_Capacity)
{
  Internal::initDefinitionManager<ParticleFX>(p_Capacity, s_ParticleFXManagerInterface);
}

void ParticleFX::deinitManager(bool p_KeepContainers)
{
  // Removals that were not saved by now are forgotten, and their files stay on disk.
  s_RemovedEffectNames.clear();
  Internal::deinitDefinitionManager<ParticleFX>(s_ParticleFXManagerInterface, p_KeepContainers);
}

TF::ManagerInterface& ParticleFX::getManagerInterface()
{
  return s_ParticleFXManagerInterface;
}

Ref ParticleFX::create(Name32 p_Name)
{
  const Ref ref = Pool::_allocateObject(p_Name);
  if (!ref.valid())
    return Ref::Invalid;
  // The slot may have belonged to a destroyed effect, whose lists and flags must not pass to the
  // new one.
  effectData().m_Emitters[ref.index()].clear();
  effectData().m_ForceFields[ref.index()].clear();
  effectData().m_VectorFields[ref.index()].clear();
  effectData().m_ChangeFlags.set(ref.index(), 0u);
  // The name is in use again, so its file is no longer due for removal.
  s_RemovedEffectNames.erase(ref.name().getHash());
  return ref;
}

void ParticleFX::destroy(Ref p_Ref)
{
  // Only a live effect gives up its name. A stale Ref could otherwise condemn the file of an
  // effect that has since taken the same name.
  if (Pool::isAlive(p_Ref))
    s_RemovedEffectNames.insert(p_Ref.name().getHash());
  Pool::_deallocateObject(p_Ref, true);
}

void ParticleFX::setName(Ref p_Ref, Name32 p_Name)
{
  if (!Pool::isAlive(p_Ref))
  {
    Pool::setName(p_Ref, p_Name);
    return;
  }
  // The file under the old name is now due for removal and the new name is not. Renaming A to B
  // and back to A leaves only B in the set, and a save forgets B if no file of that name was ever
  // written.
  if (p_Ref.name() != p_Name)
    s_RemovedEffectNames.insert(p_Ref.name().getHash());
  s_RemovedEffectNames.erase(p_Name.getHash());
  Pool::setName(p_Ref, p_Name);
  // A Ref carries its name, so the effect Ref stored in each member would keep the old one; every
  // live member gets the renamed Ref.
  Ref renamed = p_Ref;
  renamed.setName(p_Name);
  for (const Ref& member : effectData().m_Emitters[p_Ref.index()])
    if (Emitter::Pool::isAlive(member))
      Emitter::setParticleFX(member, renamed);
  for (const Ref& member : effectData().m_ForceFields[p_Ref.index()])
    if (ForceField::Pool::isAlive(member))
      ForceField::setParticleFX(member, renamed);
  for (const Ref& member : effectData().m_VectorFields[p_Ref.index()])
    if (VectorField::Pool::isAlive(member))
      VectorField::setParticleFX(member, renamed);
  // Without the mark, a save of changed effects would not write the file under the new name.
  markEffect(renamed);
}

const RefList& ParticleFX::getEmitters(Ref p_Ref)
{
  // The assert yields the tested condition, which tells listOf whether the index may be used.
  return listOf(&ParticleFXData::m_Emitters, p_Ref, TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."));
}

const RefList& ParticleFX::getForceFields(Ref p_Ref)
{
  return listOf(&ParticleFXData::m_ForceFields, p_Ref,
                TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."));
}

const RefList& ParticleFX::getVectorFields(Ref p_Ref)
{
  return listOf(&ParticleFXData::m_VectorFields, p_Ref,
                TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."));
}

void ParticleFX::setEmitters(Ref p_Ref, const RefList& p_Refs)
{
  if (TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    setList(&ParticleFXData::m_Emitters, p_Ref, p_Refs);
}

void ParticleFX::setForceFields(Ref p_Ref, const RefList& p_Refs)
{
  if (TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    setList(&ParticleFXData::m_ForceFields, p_Ref, p_Refs);
}

void ParticleFX::setVectorFields(Ref p_Ref, const RefList& p_Refs)
{
  if (TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    setList(&ParticleFXData::m_VectorFields, p_Ref, p_Refs);
}

void ParticleFX::addEmitter(Ref p_Ref, Ref p_Member)
{
  addMember<Emitter>(&ParticleFXData::m_Emitters, p_Ref, p_Member);
}

void ParticleFX::addForceField(Ref p_Ref, Ref p_Member)
{
  addMember<ForceField>(&ParticleFXData::m_ForceFields, p_Ref, p_Member);
}

void ParticleFX::addVectorField(Ref p_Ref, Ref p_Member)
{
  addMember<VectorField>(&ParticleFXData::m_VectorFields, p_Ref, p_Member);
}

void ParticleFX::removeEmitter(Ref p_Ref, Ref p_Member)
{
  removeMember(&ParticleFXData::m_Emitters, p_Ref, p_Member);
}

void ParticleFX::removeForceField(Ref p_Ref, Ref p_Member)
{
  removeMember(&ParticleFXData::m_ForceFields, p_Ref, p_Member);
}

void ParticleFX::removeVectorField(Ref p_Ref, Ref p_Member)
{
  removeMember(&ParticleFXData::m_VectorFields, p_Ref, p_Member);
}

void ParticleFX::replaceEmitter(Ref p_Ref, Ref p_Old, Ref p_New)
{
  replaceMember(&ParticleFXData::m_Emitters, p_Ref, p_Old, p_New);
}

void ParticleFX::replaceForceField(Ref p_Ref, Ref p_Old, Ref p_New)
{
  replaceMember(&ParticleFXData::m_ForceFields, p_Ref, p_Old, p_New);
}

void ParticleFX::replaceVectorField(Ref p_Ref, Ref p_Old, Ref p_New)
{
  replaceMember(&ParticleFXData::m_VectorFields, p_Ref, p_Old, p_New);
}

uint8_t ParticleFX::getChangeFlags(Ref p_Ref)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return 0u;
  return effectData().m_ChangeFlags.get(p_Ref.index());
}

TF::String ParticleFX::getEffectsDirectory()
{
  return TF::Globals::getGlobalStringID(TF::Globals::kGlobalStringDataRoot) + "particle_effects";
}

TF::String ParticleFX::getEffectFilePath(Name32 p_Name)
{
  // An effect named smoke is kept in "smoke.effect.json", the suffix loadEffects looks for.
  return getEffectsDirectory() + TF::Globals::getGlobalStringID(TF::Globals::kGlobalStringSeparator) +
         p_Name.toString() + ".effect.json";
}

bool ParticleFX::load()
{
  loadEffects();
  // Files that fail to load are logged one by one and do not change this result.
  return true;
}

void ParticleFX::loadEffects()
{
  const TF::String directory = getEffectsDirectory();
  std::vector<TF::String> files;
  std::error_code error;
  // The error_code overloads turn a missing or unreadable directory into an empty scan instead of
  // an exception. Subfolders are not entered.
  for (std::filesystem::directory_iterator it(directory.c_str(), error), end; !error && it != end; it.increment(error))
  {
    const std::string name = it->path().filename().string();
    const std::string suffix = ".effect.json";
    // The size must exceed the suffix, so a file called just ".effect.json", which would leave no
    // name, is passed over.
    if (it->is_regular_file(error) && name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      files.emplace_back(name.c_str());
  }
  // Directory order is unspecified. Sorting makes the load order repeatable, and with it which
  // effects still find room when the pools are nearly full.
  std::sort(files.begin(), files.end());
  for (const TF::String& file : files)
    loadSingleEffectFromJson(directory, file);
}

bool ParticleFX::loadSingleEffectFromJson(const TF::String& p_Directory, const TF::String& p_FileName)
{
  static const char* const kFunction = "Tessel::ParticleSystem::ParticleFX::loadSingleEffectFromJson";
  const TF::String path = p_Directory + TF::Globals::getGlobalStringID(TF::Globals::kGlobalStringSeparator) + p_FileName;
  rapidjson::Document document;
  // The loader's own reason: a file nested past the parser's bound says so, where the parse error
  // its cut text left would only say "Invalid value.".
  std::string reason;
  if (!TF::JsonUtil::loadFromFile(document, path.c_str(), &reason))
  {
    if (reason.empty())
      reason = "The file cannot be read.";
    logEffects(kFunction, 3u, "Loading of particle effect '" + p_FileName + "' failed: \n " + reason.c_str());
    return false;
  }
  const Name32 name(TF::StringUtil::splitOnce(p_FileName, ".", true)[0]);
  Ref effect = Pool::findObjectByName(name, false);
  TF::String crowded;
  // Checked before anything is destroyed, so a refused file leaves an effect that is already
  // loaded as it was.
  if (!membersFit(document, effect, crowded))
  {
    logEffects(kFunction, 3u, "Loading of particle effect '" + p_FileName + "' failed: \n " + crowded);
    return false;
  }
  // A loaded effect keeps its slot and only its members are replaced, so Refs to the effect stay
  // valid.
  if (effect.valid())
    destroyMembers(effect);
  else
    effect = create(name);
  if (!effect.valid())
  {
    logEffects(kFunction, 3u, "Loading of particle effect '" + p_FileName + "' failed: \n no free effect slot");
    return false;
  }
  loadMembersFromJson(effect, document);
  // Adding the members has marked the effect as changed; without this, the next save of changed
  // effects would rewrite every file just loaded.
  clearEffectChangedBits(effect);
  return true;
}

// Adds to the lists without emptying them, so a caller that reloads an effect has to destroy the
// old members first.
void ParticleFX::loadMembersFromJson(Ref p_Ref, const rapidjson::Value& p_Document)
{
  const rapidjson::Value* effect = TF::DescriptionUtil::findMember(p_Document, kTypeName);
  if (effect == nullptr || !effect->IsObject())
    return;
  loadMemberArray<Emitter>(p_Ref, *effect, "Emitters", &ParticleFX::addEmitter, &readOverLifetimeCurves);
  loadMemberArray<ForceField>(p_Ref, *effect, "ForceFields", &ParticleFX::addForceField);
  loadMemberArray<VectorField>(p_Ref, *effect, "VectorFields", &ParticleFX::addVectorField);
}

// A backup writes all effects into one file and leaves change bits and removed names alone, so the
// next normal save still does its full work. In a normal save, failures of single files appear in
// the log, not in the result.
bool ParticleFX::save(uint32_t p_Flags)
{
  if ((p_Flags & kSaveBackup) == 0u)
  {
    saveEffects((p_Flags & kSaveOnlyChanged) != 0u);
    return true;
  }
  rapidjson::Document document(rapidjson::kObjectType);
  s_ParticleFXManagerInterface.serializeAllObjectsToJson(document, TF::DescriptionFlags::kEffectFile);
  const TF::String path = TF::ObjectDescriptions<ParticleFX>::backupFilePath();
  std::error_code error;
  // The error is not looked at here: if the directory is missing, the write below fails and
  // reports it.
  std::filesystem::create_directories(std::filesystem::path(path.c_str()).parent_path(), error);
  if (!TF::JsonUtil::writeToFile(document, path.c_str(), 1u, 0u))
  {
    logEffects("Tessel::ParticleSystem::ParticleFX::save", 4u, "Could not write file '" + path + "'.");
    return false;
  }
  return true;
}

uint32_t ParticleFX::saveEffects(bool p_OnlyChanged)
{
  static const char* const kFunction = "Tessel::ParticleSystem::ParticleFX::saveEffects";
  const TF::String directory = getEffectsDirectory();
  std::set<uint32_t> expected;
  uint32_t written = 0u;
  uint32_t deleted = 0u;
  TF::RefVector effects;
  Pool::getActiveObjectRefs(effects);
  for (const Ref& effect : effects)
  {
    // Recorded before the unchanged effects are skipped, because their names protect files in the
    // removal loop as well.
    expected.insert(effect.name().getHash());
    if (p_OnlyChanged && !isEffectChanged(effect))
      continue;
    // A write that fails keeps the change bits, so the next save tries again.
    if (saveSingleEffectToJson(effect, getEffectFilePath(effect.name())))
    {
      ++written;
      clearEffectChangedBits(effect);
    }
  }
  // Removal runs whether or not only changed effects are saved. A name leaves the set once its
  // file is gone or belongs to a live effect again.
  for (auto it = s_RemovedEffectNames.begin(); it != s_RemovedEffectNames.end();)
  {
    if (expected.count(*it) != 0u)
    {
      it = s_RemovedEffectNames.erase(it);
      continue;
    }
    // The set holds name hashes only; the text for the path comes back through Name32.
    const TF::String path = getEffectFilePath(Name32(*it));
    std::error_code error;
    // The effect was never saved under this name, so there is nothing to delete.
    if (!std::filesystem::exists(path.c_str(), error))
    {
      it = s_RemovedEffectNames.erase(it);
      continue;
    }
    if (std::filesystem::remove(path.c_str(), error) && !error)
    {
      ++deleted;
      it = s_RemovedEffectNames.erase(it);
    }
    else
    {
      logEffects(kFunction, 4u, "Could not delete file '" + path + "'.");
      // The name stays in the set, and the next save tries the deletion again.
      ++it;
    }
  }
  if (written != 0u || deleted != 0u)
    logEffects(kFunction, 2u,
               "Particle effect objects saved.\n\nFiles written: " + TF::StringUtil::toString(written) + "/" +
                   TF::StringUtil::toString(static_cast<unsigned int>(effects.size())) +
                   "\nFiles deleted: " + TF::StringUtil::toString(deleted));
  else
    logEffects(kFunction, 1u, "No changes needed to be written.");
  if (deleted != 0u)
    logEffects(kFunction, 3u,
               "Some files have been deleted. Make sure to properly remove them from SVN before performing an update. "
               "Otherwise they may be fetched from the repository again.");
  // Deleted files are not part of the count.
  return written;
}

// Writes the effect with its members to the given path. The change bits are left to the caller,
// since only saveEffects knows that the path is the effect's own file.
bool ParticleFX::saveSingleEffectToJson(Ref p_Ref, const TF::String& p_Path)
{
  static const char* const kFunction = "Tessel::ParticleSystem::ParticleFX::saveSingleEffectToJson";
  rapidjson::Document document(rapidjson::kObjectType);
  TF::ObjectDescriptions<ParticleFX>::writeObjectDescription(p_Ref, document, document.GetAllocator(), Ref::Invalid,
                                                             TF::DescriptionFlags::kEffectFile);
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(p_Path.c_str()).parent_path(), error);
  if (!TF::JsonUtil::writeToFile(document, p_Path.c_str(), 1u, 0u))
  {
    logEffects(kFunction, 4u, "Could not write file '" + p_Path + "'.");
    return false;
  }
  logEffects(kFunction, 1u, "Saving of particle effect '" + p_Path + "' successful.");
  return true;
}

// Describes many effects at once and names the members by Ref only, where writeMemberObjects puts
// the full description of each member into a single effect.
void ParticleFX::writeMemberColumns(const TF::RefVector& p_Refs, rapidjson::Value& p_Type,
                                    rapidjson::Document::AllocatorType& p_Allocator)
{
  writeMemberColumn(p_Refs, &ParticleFXData::m_Emitters, "Emitters", p_Type, p_Allocator);
  writeMemberColumn(p_Refs, &ParticleFXData::m_ForceFields, "ForceFields", p_Type, p_Allocator);
  writeMemberColumn(p_Refs, &ParticleFXData::m_VectorFields, "VectorFields", p_Type, p_Allocator);
}

void ParticleFX::writeMemberObjects(Ref p_Ref, rapidjson::Value& p_Type, rapidjson::Document::AllocatorType& p_Allocator,
                                    uint32_t p_Flags)
{
  if (!effectSlotUsable(p_Ref))
    return;
  // The keys are the ones loadMembersFromJson and membersFit look up; a change here has to be made
  // there too.
  writeMembers<Emitter>(effectData().m_Emitters[p_Ref.index()], "Emitters", p_Type, p_Allocator, p_Flags);
  writeMembers<ForceField>(effectData().m_ForceFields[p_Ref.index()], "ForceFields", p_Type, p_Allocator, p_Flags);
  writeMembers<VectorField>(effectData().m_VectorFields[p_Ref.index()], "VectorFields", p_Type, p_Allocator, p_Flags);
}
} // namespace Tessel::ParticleSystem
