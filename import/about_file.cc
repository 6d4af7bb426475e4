#include "import/about_file.h"

#include <cstdio>
#include <memory>

#include "platform/codepage.h"
#include "reader/file_bytes.h"

namespace lexora::import {

namespace {

// One line: no line ends or other control characters.
std::string OneLine(const std::string& s) {
  std::string out;
  for (char c : s) out.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
  return out;
}

// Valid UTF-8 without control characters (C0, DEL and C1, which a
// terminal may take as commands) but line ends and tabs.
std::string CleanText(const std::string& s) {
  std::u16string kept;
  for (char16_t c : platform::Utf8ToWide(s)) {
    if ((c < 0x20 && c != '\n' && c != '\t') || (c >= 0x7F && c < 0xA0))
      continue;
    kept.push_back(c);
  }
  return platform::WideToUtf8(kept);
}

}  // namespace

std::string AboutPath(const std::string& dictPath) {
  const size_t slash = dictPath.find_last_of('/');
  const size_t dot = dictPath.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
      dictPath.substr(dot) == ".dic")
    return dictPath.substr(0, dot) + ".about";
  return dictPath + ".about";
}

std::string FormatAbout(const About& a) {
  std::string out = "title: " + OneLine(a.title) + "\n";
  if (!a.source.empty()) out += "source: " + OneLine(a.source) + "\n";
  if (!a.licence.empty()) out += "licence: " + OneLine(a.licence) + "\n";
  if (!a.importedFrom.empty())
    out += "imported from: " + OneLine(a.importedFrom) + "\n";
  out += "\n" + a.description;
  if (!out.empty() && out.back() != '\n') out.push_back('\n');
  return out;
}

bool ReadAbout(const std::string& dictPath, About* about) {
  *about = About();
  uint64_t size = 0;
  std::string error;
  std::FILE* f = OpenRegularFile(AboutPath(dictPath), &size, &error);
  if (f == nullptr) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(f, std::fclose);
  if (size > kMaxAboutBytes) return false;
  std::string bytes(static_cast<size_t>(size), '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  const std::string text = CleanText(bytes);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) break;
    const size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(0, colon);
    const std::string value = OneLine(line.substr(colon + 2));
    if (key == "title") about->title = value;
    else if (key == "source") about->source = value;
    else if (key == "licence") about->licence = value;
    else if (key == "imported from") about->importedFrom = value;
  }
  if (pos < text.size()) about->description = text.substr(pos);
  return !about->title.empty();
}

}  // namespace lexora::import
