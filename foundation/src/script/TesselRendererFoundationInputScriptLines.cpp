/*
 * Turns the text of an input script into numbered, word-split entries and checks them strictly, so
 * that a bad line stops the reading with a message naming that line. LineReader::next hands out
 * one entry line per call, skipping blank and comment lines, and readPointerEntry then interprets
 * the words of the pointer kinds. The read functions convert single words and report success by
 * their result, so their output counts only when they return true. The reader keeps its place,
 * line number and entry count between calls, so one LineReader serves one pass over a script.
 */
#include "TesselRendererFoundationInputScriptLines.h"

#include <cmath>
#include <cstdlib>

namespace Tessel::Renderer::Foundation::InputScriptLines
{
// Digits alone are accepted, so a sign, a decimal point or a space makes the word fail, while
// leading zeros pass: "007" gives 7.
bool readFrame(const std::string& p_Word, uint32_t& p_Frame)
{
  // At most kLastFrame's nine digits, so the conversion can neither overflow nor wrap.
  if (p_Word.empty() || p_Word.size() > 9u || p_Word.find_first_not_of("0123456789") != std::string::npos)
    return false;
  // The value is stored before the zero test, so "0" returns false but still leaves 0 in p_Frame.
  p_Frame = uint32_t(std::strtoul(p_Word.c_str(), nullptr, 10));
  return p_Frame > 0u;
}

// The whole word must be a finite number. "1.5x" fails because the conversion stops before the
// end, and "inf", "nan" and an overflowing "1e99" fail the finite test. An empty word needs its
// own test, since the conversion then stops at the start, which is also the end. p_Value is
// overwritten even on failure.
bool readNumber(const std::string& p_Word, float& p_Value)
{
  char* end = nullptr;
  p_Value = std::strtof(p_Word.c_str(), &end);
  return !p_Word.empty() && end == p_Word.c_str() + p_Word.size() && std::isfinite(p_Value);
}

// The match is exact and case-sensitive, and p_Down keeps its old value when the word is neither.
bool readUpDown(const std::string& p_Word, bool& p_Down)
{
  if (p_Word != "down" && p_Word != "up")
    return false;
  p_Down = p_Word == "down";
  return true;
}

LineReader::LineReader(const std::string& p_Text, size_t p_MaxEntries) : m_Lines(p_Text), m_MaxEntries(p_MaxEntries)
{
}

// Prefixes the number of the line read last, so within next the message names the line being
// checked.
std::string LineReader::error(const std::string& p_Reason) const
{
  return "line " + std::to_string(m_Number) + ": " + p_Reason;
}

// False means either the end of the script or a refused line; p_Error is empty only in the first
// case, so the caller has to look at it after the loop. On a refusal the number and perhaps the
// frame of p_Line have already changed, while its words are still those from before the call.
bool LineReader::next(Line& p_Line, std::string& p_Error)
{
  p_Error.clear();
  std::string text;
  while (std::getline(m_Lines, text))
  {
    // Counted before any line is skipped, so blank and comment lines keep the reported numbers in
    // step with the text.
    ++m_Number;
    std::istringstream stream(text);
    std::vector<std::string> words;
    // Extraction splits at any run of whitespace, which also drops the carriage return of a line
    // that ends in CR LF.
    for (std::string word; stream >> word;)
      words.push_back(word);
    // The empty test must come first, as it guards words[0]; an extracted word has at least one
    // character. A # counts only at the start of the first word, so one later in the line stays an
    // ordinary word of the entry.
    if (words.empty() || words[0][0] == '#')
      continue;
    p_Line.number = m_Number;
    // The limit is tested only once a line proves to be an entry: with a limit of 2, comments
    // after the second entry are still accepted and a third entry is refused. The checks form one
    // chain, so the first failure gives the message.
    if (m_Entries >= m_MaxEntries)
      p_Error = error("more entries than the " + std::to_string(m_MaxEntries) + " a script holds");
    else if (!readFrame(words[0], p_Line.frame))
      p_Error = error("the line must start with a frame number from 1 to " + std::to_string(kLastFrame));
    else if (words.size() < 2u)
      p_Error = error("a frame needs an entry");
    if (!p_Error.empty())
      return false;
    // Only accepted lines use up the limit.
    ++m_Entries;
    p_Line.words.swap(words);
    return true;
  }
  return false;
}

// Word 0 is the frame, and the arguments of an entry start at word 2, so "12 wheel -3" has a count
// of 3. A kind that is not one of the three returns true with a default entry and no reason, which
// leaves the line for the caller to interpret. After a false result p_Entry may be partly filled.
bool readPointerEntry(const Line& p_Line, PointerEntry& p_Entry, std::string& p_Reason)
{
  // Clears what an earlier entry left behind, because each branch sets only the fields of its own
  // kind.
  p_Entry = PointerEntry();
  p_Reason.clear();
  const std::vector<std::string>& words = p_Line.words;
  const size_t count = words.size();
  const std::string& kind = p_Line.kind();
  if (kind == "cursor")
  {
    p_Entry.kind = PointerKind::kCursor;
    // "pixels" after the place: the window's own pixels, for the debug windows, which keep
    // their size in pixels at every size of the window.
    p_Entry.pixels = count == 5u && words[4] == "pixels";
    // The count is tested first and short-circuits the rest, so words[2] and words[3] are read
    // only when they exist. A fifth word other than pixels leaves the flag false and fails here.
    if ((count != 4u && !p_Entry.pixels) || !readNumber(words[2], p_Entry.x) || !readNumber(words[3], p_Entry.y))
      p_Reason = "cursor needs two numbers and, for a place in the window's pixels, pixels";
  }
  else if (kind == "wheel")
  {
    p_Entry.kind = PointerKind::kWheel;
    // Both limits are included: 1000 and -1000 pass, 1000.5 does not.
    if (count != 3u || !readNumber(words[2], p_Entry.wheelSteps) || std::fabs(p_Entry.wheelSteps) > 1000.0f)
      p_Reason = "wheel needs a number of steps up to 1000 either way";
  }
  else if (kind == "button")
  {
    p_Entry.kind = PointerKind::kButton;
    if (count != 3u || !readUpDown(words[2], p_Entry.down))
      p_Reason = "button needs down or up";
  }
  else
    return true;
  return p_Reason.empty();
}
} // namespace Tessel::Renderer::Foundation::InputScriptLines
