/*
 * Decides whether a look-up can ever find a head word: its bytes are converted to UTF-16 and back
 * in the code page, and its first character is checked. It also joins a second entry of the same
 * head word onto the first.
 */
#include "writer/head_word_rules.h"

#include <cstdio>

#include "format/format.h"
#include "format/part_of_speech.h"
#include "platform/codepage.h"

namespace lexora {

namespace {

std::string CodePointName(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

// The first character of w, a surrogate pair taken whole.
char32_t FirstCharacter(const std::u16string& w, size_t* units) {
  char32_t c = w[0];
  *units = 1;
  // A high surrogate followed by a low one makes one character, e.g. D83D DE00 gives 0x10000 +
  // (0x3D << 10) + 0x200 = 0x1F600.
  if (c >= 0xD800 && c <= 0xDBFF && w.size() > 1 && w[1] >= 0xDC00 &&
      w[1] <= 0xDFFF) {
    c = 0x10000 + ((c - 0xD800) << 10) + (w[1] - 0xDC00);
    *units = 2;
  }
  return c;
}

}  // namespace

std::string WhyHeadWordUnreachable(const std::string& headWord, unsigned cp) {
  if (headWord.empty()) return "";
  const std::u16string wide =
      platform::CodePageToWide(cp, headWord.data(), headWord.size());
  bool lossy = false;
  const std::string back = platform::WideToCodePage(
      cp, reinterpret_cast<const OLECHAR*>(wide.data()), wide.size(), &lossy);
  // An undefined byte or a lone lead byte either reports a loss or comes back as different bytes.
  if (wide.empty() || lossy || back != headWord)
    return "its bytes are no text of code page " + std::to_string(cp) +
           ", so no word typed converts to them";
  // Testing the first UTF-16 unit is enough, since every surrogate is at or above 0xD800.
  // FirstCharacter only serves the message.
  if (wide[0] >= kFirstRefusedCharacter) {
    size_t units = 1;
    const char32_t c = FirstCharacter(wide, &units);
    return "it begins with '" + platform::WideToUtf8(wide.substr(0, units)) +
           "' (" + CodePointName(c) +
           "), and a look-up refuses every word whose first character is "
           "U+00FF or above";
  }
  return "";
}

void MergeEntries(WriterEntry* into, const WriterEntry& more) {
  if (!more.text.empty()) {
    const unsigned char first = static_cast<unsigned char>(more.text[0]);
    const bool opensGroup =
        IsPartOfSpeechMarker(first) || first == DICT_TEXT_PHONETIC;
    // No ";" is added when into has no text yet, or when more's text opens its own group or
    // already begins with one.
    if (!into->text.empty() && !opensGroup && first != ';')
      into->text.push_back(';');
    into->text += more.text;
  }
  if (more.hasExtended) {
    // The newline goes only between two non-empty texts. An empty extended text from more still
    // sets hasExtended.
    if (into->hasExtended && !into->extended.empty() && !more.extended.empty())
      into->extended.push_back('\n');
    into->extended += more.extended;
    into->hasExtended = true;
  }
}

}  // namespace lexora
