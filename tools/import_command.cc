// lexora import: a dictd database or a StarDict dictionary made into a
// Lexora dictionary.
//
//   lexora import [--codepage N] [--no-suggestions] [--frequencies FILE]
//                 SOURCE -o OUT.dic
//
// SOURCE is a dictd index (NAME.index, with NAME.dict.dz or NAME.dict
// beside it) or a StarDict .ifo (NAME.ifo, with NAME.idx or NAME.idx.gz,
// NAME.dict.dz or NAME.dict, and NAME.syn, its synonyms, when the .ifo
// gives synwordcount). OUT.dic is written through a temporary file and a
// rename, what the source says about itself goes to OUT.about beside it,
// and its suggestion data to OUT.dic.suggest, as lexora build writes it.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "component/suggest_companion.h"
#include "format/format.h"
#include "import/about_file.h"
#include "import/dictd_reader.h"
#include "import/gzip_data.h"
#include "import/lexora_entries.h"
#include "import/stardict_reader.h"
#include "reader/file_bytes.h"
#include "tools/build_dump_options.h"
#include "tools/check_options.h"
#include "tools/commands.h"
#include "writer/dict_writer.h"

namespace lexora::tools {

namespace {

void PrintImportUsage(FILE* out) {
  std::fprintf(
      out,
      "usage: lexora import [--codepage N] [--no-suggestions]\n"
      "                     [--frequencies FILE] SOURCE -o OUT.dic\n"
      "\n"
      "Makes a Lexora dictionary of a dictd database or a StarDict\n"
      "dictionary. SOURCE is a dictd index, NAME.index, with NAME.dict.dz\n"
      "or NAME.dict beside it, or a StarDict NAME.ifo, with NAME.idx (or\n"
      "NAME.idx.gz) and NAME.dict.dz or NAME.dict, and NAME.syn when the\n"
      "dictionary has synonyms (each becomes a head word with the text of\n"
      "the entry it names). StarDict entries of plain text (m),\n"
      "Pango markup (g, the markup taken away) and pronunciations (t) are\n"
      "read; a dictionary with other kinds of entries is refused.\n"
      "\n"
      "Texts are written in the code page: a character it lacks becomes its\n"
      "plain equivalent where there is one (\" for curly quotes, - for\n"
      "dashes, fi for the ligature) and '?' otherwise. Each entry's text is\n"
      "its pronunciation, its part of speech where the source marks one\n"
      "and the first words of its first sense; the whole definition goes\n"
      "to its extended text as the format's room allows, shortest head\n"
      "words first. Definitions of a head word given more than once are\n"
      "joined; head words no look-up could find are left out. A report\n"
      "says what was joined, left out, replaced and cut.\n"
      "\n"
      "The title, source and licence the dictionary states are written\n"
      "to OUT.about beside OUT.dic; lexora info and lexora serve show them.\n"
      "The suggestion data goes to OUT.dic.suggest, as lexora build\n"
      "writes it.\n"
      "\n"
      "options:\n"
      "  -o OUT.dic     the file to write; it, OUT.about and OUT.dic.suggest\n"
      "                 are replaced only when the import succeeds\n"
      "  --codepage N   the code page of the texts (default 1252)\n"
      "%s"
      "  --help         show this text\n"
      "\n"
      "exit status: 0 written, 1 the source is damaged or cannot be\n"
      "stored, or the output cannot be written, 2 usage error or an\n"
      "unreadable source.\n",
      kSuggestionOptionsHelp);
}

const OptionSpec kImportOptions[] = {kLongHelpOption, kOutputOption,
                                     kCodePageOption, kNoSuggestionsOption,
                                     kFrequenciesOption};
const Command kImport = {"import", kImportOptions, PrintImportUsage};

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() &&
         s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Reads a whole regular file of at most max bytes. False with the reason.
bool ReadLimited(const std::string& path, uint64_t max, std::string* bytes,
                 std::string* error) {
  uint64_t size = 0;
  std::FILE* f = OpenRegularFile(path, &size, error);
  if (f == nullptr) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(f, std::fclose);
  if (size > max) {
    *error = "it is " + std::to_string(size) + " bytes long; at most " +
             std::to_string(max) + " are read";
    return false;
  }
  bytes->assign(static_cast<size_t>(size), '\0');
  if (std::fread(bytes->data(), 1, bytes->size(), f) != bytes->size()) {
    *error = "it cannot be read to its end";
    return false;
  }
  return true;
}

// The first of two files that can be read, at most max bytes, the gzip
// one inflated (as large at most): what names them in a message. Returns 0
// when read, else the exit status after telling why.
int ReadOneOf(const char* what, const std::string& first,
              const std::string& second, bool firstIsGzip, uint64_t max,
              std::string* out) {
  std::string firstError, secondError, raw;
  const std::string* path = &first;
  bool gzip = firstIsGzip;
  if (!ReadLimited(first, max, gzip ? &raw : out, &firstError)) {
    path = &second;
    gzip = !gzip;
    if (!ReadLimited(second, max, gzip ? &raw : out, &secondError)) {
      std::fprintf(stderr,
                   "lexora import: cannot read the %s '%s' (%s) or '%s' "
                   "(%s)\n",
                   what, first.c_str(), firstError.c_str(), second.c_str(),
                   secondError.c_str());
      return kExitUsage;
    }
  }
  if (gzip && !import::InflateGzip(raw, max, out, &firstError)) {
    std::fprintf(stderr, "lexora import: '%s': %s\n", path->c_str(),
                 firstError.c_str());
    return kExitSome;
  }
  return kExitOk;
}

// The body beside a source: BASE.dict.dz inflated, else BASE.dict.
int ReadBody(const std::string& base, std::string* body) {
  return ReadOneOf("body", base + ".dict.dz", base + ".dict", true,
                   import::kMaxBodyBytes, body);
}

// The .idx beside a StarDict .ifo: BASE.idx, else BASE.idx.gz inflated.
int ReadIdx(const std::string& base, std::string* idx) {
  return ReadOneOf("index", base + ".idx", base + ".idx.gz", false,
                   import::kMaxIndexBytes, idx);
}

}  // namespace

int RunImport(int argc, char** argv) {
  InOutArgs args;
  const int status =
      ParseInOutArgs(kImport, "no source given (NAME.index or NAME.ifo)", argc,
                     argv, &args);
  if (status >= 0) return status;
  if (!args.output)
    return UsageError(kImport, "no output file given (-o OUT.dic)");
  const std::string source = args.input;
  const unsigned cp = args.codePage ? args.codePage : 1252;

  import::ImportedDictionary dict;
  std::string error, sourceError;
  bool read = false;
  if (EndsWith(source, ".index")) {
    const std::string base = source.substr(0, source.size() - 6);
    std::string index, body;
    if (!ReadLimited(source, import::kMaxIndexBytes, &index, &error)) {
      std::fprintf(stderr, "lexora import: cannot read '%s': %s\n",
                   source.c_str(), error.c_str());
      return kExitUsage;
    }
    if (const int s = ReadBody(base, &body); s != kExitOk) return s;
    read = import::ReadDictd(index, body, &dict, &sourceError);
  } else if (EndsWith(source, ".ifo")) {
    const std::string base = source.substr(0, source.size() - 4);
    std::string ifo, idx, body, syn, synError;
    if (!ReadLimited(source, import::kMaxIfoBytes, &ifo, &error)) {
      std::fprintf(stderr, "lexora import: cannot read '%s': %s\n",
                   source.c_str(), error.c_str());
      return kExitUsage;
    }
    if (const int s = ReadIdx(base, &idx); s != kExitOk) return s;
    // A .syn that cannot be read is none; the .ifo says whether there
    // should be one, and the reason is told if so.
    const bool hasSyn =
        ReadLimited(base + ".syn", import::kMaxIndexBytes, &syn, &synError);
    if (const int s = ReadBody(base, &body); s != kExitOk) return s;
    read = import::ReadStarDict(
        ifo, idx, hasSyn ? std::optional<std::string_view>(syn) : std::nullopt,
        body, &dict, &sourceError);
    if (!read && !hasSyn && sourceError.find("no .syn") != std::string::npos)
      sourceError += " ('" + base + ".syn': " + synError + ")";
  } else {
    return UsageError(kImport, "the source '" + source +
                                   "' is neither a dictd index (.index) nor "
                                   "a StarDict .ifo");
  }
  if (!read) {
    std::fprintf(stderr, "lexora import: '%s' is refused: %s\n",
                 source.c_str(), sourceError.c_str());
    return kExitSome;
  }
  // No output may be a file of the source.
  const std::string base = source.substr(0, source.rfind('.'));
  const std::string aboutPath = import::AboutPath(args.output);
  const std::string companionPath =
      args.suggestions ? SuggestionCompanionPath(args.output) : std::string();
  const std::pair<std::string, const char*> sourceFiles[] = {
      {source, "source"},
      {base + ".idx", "source's index"},
      {base + ".idx.gz", "source's index"},
      {base + ".syn", "source's synonyms"},
      {base + ".dict", "source's body"},
      {base + ".dict.dz", "source's body"}};
  for (const auto& [file, what] : sourceFiles) {
    if (OutputIsInput("import", file.c_str(), args.output, what) ||
        OutputIsInput("import", file.c_str(), aboutPath.c_str(), what) ||
        (!companionPath.empty() &&
         OutputIsInput("import", file.c_str(), companionPath.c_str(), what)))
      return kExitUsage;
  }

  std::vector<WriterEntry> entries;
  import::ImportReport report;
  if (!import::MakeLexoraEntries(dict, cp, &entries, &report, &error)) {
    std::fprintf(stderr, "lexora import: '%s': %s\n", source.c_str(),
                 error.c_str());
    return kExitSome;
  }
  WriterOptions options;
  options.kind = DICT_KIND_LETTER_SECTIONS;
  options.codePage = static_cast<uint16_t>(cp);
  std::string bytes;
  WriterError writeError;
  if (!WriteDictionary(entries, options, &bytes, &writeError)) {
    const std::string who =
        writeError.entry >= 0 &&
                static_cast<size_t>(writeError.entry) < entries.size()
            ? "'" + ShowWord(cp, entries[writeError.entry].headWord) + "': "
            : std::string();
    std::fprintf(stderr, "lexora import: cannot store the dictionary: %s%s\n",
                 who.c_str(), writeError.message.c_str());
    return kExitSome;
  }
  import::About about;
  about.title = dict.title.empty() ? source : dict.title;
  about.source = dict.source;
  about.licence = dict.licence;
  about.importedFrom = source;
  about.description = dict.about;
  if (!WriteOutput("import", args.output, bytes)) return kExitSome;
  // The about file names the dictionary as it now lies on disk, so that
  // it is not taken to describe another one written there later.
  std::string aboutError;
  if (!TieOfDictionaryFile(args.output, &about.dictionary, &aboutError)) {
    std::fprintf(stderr, "lexora import: cannot read '%s' back: %s\n",
                 args.output, aboutError.c_str());
    return kExitSome;
  }
  about.tied = true;
  if (!WriteFileAtomically(aboutPath, import::FormatAbout(about), &aboutError)) {
    std::fprintf(stderr, "lexora import: %s\n", aboutError.c_str());
    return kExitSome;
  }
  const size_t written = bytes.size();
  // The source and its entries are let go before the suggestion data is
  // made from the file just written, so that the two are never held at
  // once.
  dict.entries = std::vector<import::ImportedEntry>();
  entries = std::vector<WriterEntry>();
  bytes = std::string();
  WriteSuggestionsBeside("import", args);
  std::printf("%s: '%s' imported, %zu bytes; about it: %s\n%s", args.output,
              about.title.c_str(), written, aboutPath.c_str(),
              import::DescribeReport(report).c_str());
  return kExitOk;
}

}  // namespace lexora::tools
