#include "tools/lookup_answer.h"

#include "tools/entry_view.h"

namespace lexora::tools {

std::string AnswerText(const LexiconAnswer& a, int width) {
  return EntryView(a, width, ChoosePalette(false));
}

}  // namespace lexora::tools
