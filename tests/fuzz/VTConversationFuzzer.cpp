// libFuzzer target: the conversation description ("Conversations.bin", JSON). Whatever parses
// is taken into a manager of its own, and every conversation is played to its end, taking the
// first offered choice at each choice block and the exit choice at every other one. Every
// block and sentence the playback reaches must lie inside its conversation, and the playback
// must end within a bounded number of steps or wait for a choice.

#include "TesselCoreConversation.h"
#include "TesselCoreDataManagers.h"
#include "TesselFoundationAssert.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;

void onFatalAssertion(const Tessel::Foundation::Assert::FatalAssertionReport& p_Report)
{
  std::fprintf(stderr, "fatal assertion while playing a conversation: %s (%s:%d, %s)\n", p_Report.message.c_str(),
               p_Report.file, p_Report.line, p_Report.function.c_str());
  std::abort();
}

bool inside(const Conversation& p_Conversation, const ConversationBlock* p_Block)
{
  return p_Block == nullptr || (p_Block >= p_Conversation.blocks.data() && p_Block < p_Conversation.blocks.data() + p_Conversation.blocks.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  // The reader names every refusal in the engine's log, which echoes to the standard error: a
  // run is quiet; a failed check still ends it with its report on the standard error.
  static std::ostream* const s_Quiet = (std::cerr.rdbuf(nullptr), &std::cerr);
  (void)s_Quiet;
  static const bool s_Installed = (Tessel::Foundation::Assert::setFatalAssertionHandler(&onFatalAssertion), true);
  (void)s_Installed;
  rapidjson::Document document;
  const std::string text(reinterpret_cast<const char*>(p_Data), p_Size);
  document.Parse(text.c_str(), text.size());
  if (document.HasParseError())
    return 0;
  ConversationManager manager;
  if (!manager.createFrom(document))
    return 0;
  std::vector<Tessel::Foundation::Name32> names;
  // Each conversation once, by its name.
  rapidjson::Value::ConstMemberIterator list = document.FindMember("conversations");
  for (const rapidjson::Value& item : list->value.GetArray())
  {
    if (item.IsObject() && item.HasMember("name") && item["name"].IsString())
      names.push_back(nameFromDataText(item["name"].GetString()));
  }
  for (Tessel::Foundation::Name32 name : names)
  {
    ConversationInstance* instance = manager.startConversation(name);
    if (instance == nullptr)
      continue;
    const Conversation& conversation = instance->getConversation();
    for (uint32_t step = 0u; step < 256u && instance->isPlaying(); ++step)
    {
      if (instance->instanceState == ConversationInstance::kWaitingForChoice)
      {
        const ConversationBlock& block = conversation.blocks[instance->getBlockIndex()];
        const auto choices = block.getMultiChoiceElements(true);
        const ConversationBlock* exitBlock = conversation.getBlock(conversation.exitBlockIndex);
        const ConversationSentence* choice = !choices.empty() ? choices.front() : nullptr;
        if (step % 2u == 1u && exitBlock != nullptr)
          choice = exitBlock->getFirstSentence(true);
        if (choice == nullptr)
          break;
        if (!inside(conversation, choice->getTargetBlock(0.0f, nullptr)))
          std::abort();
        instance->activateMultiChoiceElement(choice);
        continue;
      }
      const ConversationSentence* sentence = instance->getCurrentSentence();
      if (sentence == nullptr || !inside(conversation, sentence->getTargetBlock(0.0f, nullptr)))
        std::abort();
      instance->skipCurrentSentence();
    }
    instance->stop();
  }
  manager.update(0.0f);
  return 0;
}
